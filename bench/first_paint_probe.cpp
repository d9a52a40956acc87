// How long a person waits for a program's window: starts the command given on the X display of
// $DISPLAY and takes screenshots of the whole screen until it has stayed the same for a while;
// the wait is the time from the start to the first screenshot that already shows that final
// picture (fewer than 0.5% of its pixels differ). The program is watched from outside only, then
// ended with SIGTERM. Prints the wait in milliseconds.
// The screen must change at least once; a program that shows nothing in 20 s fails the probe.
// FIRST_PAINT_PICTURE=FILE.ppm keeps the settled picture.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Frame
{
    double ms; // since the start, when this picture was first seen
    std::vector<unsigned char> pixels;
};

int g_width = 0;
int g_height = 0;

std::vector<unsigned char> screenshot(Display *display)
{
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    g_width = attributes.width;
    g_height = attributes.height;
    XImage *image
        = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    std::vector<unsigned char> pixels(image->data,
        image->data + std::size_t(image->bytes_per_line) * std::size_t(attributes.height));
    XDestroyImage(image);
    return pixels;
}

double differingShare(const std::vector<unsigned char> &a, const std::vector<unsigned char> &b)
{
    std::size_t differing = 0;
    for (std::size_t i = 0; i + 3 < a.size(); i += 4)
        differing += std::memcmp(&a[i], &b[i], 3) != 0;
    return double(differing) / double(a.size() / 4);
}

// The settled picture as a PPM file, to see what the wait was for.
void savePicture(const char *path, const std::vector<unsigned char> &pixels)
{
    if (std::FILE *file = std::fopen(path, "wb")) {
        std::fprintf(file, "P6 %d %d 255\n", g_width, g_height);
        for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
            const unsigned char rgb[] = { pixels[i + 2], pixels[i + 1], pixels[i] };
            std::fwrite(rgb, 1, 3, file);
        }
        std::fclose(file);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: first_paint_probe COMMAND [ARG ...]\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "first_paint_probe: no X display\n");
        return 1;
    }
    std::vector<Frame> frames { { 0, screenshot(display) } };
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    const auto since
        = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    // Settled: a new picture that has stayed the same for a second, or twenty seconds gone.
    while ((frames.size() == 1 || since() - frames.back().ms < 1000) && since() < 20000) {
        std::vector<unsigned char> pixels = screenshot(display);
        if (pixels != frames.back().pixels)
            frames.push_back({ since(), std::move(pixels) });
        usleep(1000);
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    if (const char *path = std::getenv("FIRST_PAINT_PICTURE"))
        savePicture(path, frames.back().pixels);
    for (const Frame &frame : frames) {
        if (differingShare(frame.pixels, frames.back().pixels) < 0.005) {
            std::printf("%.1f\n", frame.ms);
            return frames.size() > 1 ? 0 : 1;
        }
    }
    return 1;
}
