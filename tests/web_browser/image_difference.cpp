// Compares two renderings of a sheet: both in grey, softened by a 3x3 box blur so that the two
// rasterisers' anti-aliasing evens out, and counted where they still differ by more than a level.
// Usage: image_difference A.png B.png LEVEL; prints "widthA heightA widthB heightB differing".
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Grey
{
    int width = 0;
    int height = 0;
    std::vector<int> level; // 0 black to 255 white, row by row

    int at(int x, int y) const
    {
        return level[std::size_t(std::clamp(y, 0, height - 1)) * std::size_t(width)
            + std::size_t(std::clamp(x, 0, width - 1))];
    }
};

Grey blurred(const QImage &image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    Grey plain { grey.width(), grey.height(), {} };
    plain.level.reserve(std::size_t(plain.width) * std::size_t(plain.height));
    for (int y = 0; y < plain.height; ++y) {
        const uchar *row = grey.constScanLine(y);
        plain.level.insert(plain.level.end(), row, row + plain.width);
    }
    Grey soft = plain;
    for (int y = 0; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x) {
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    sum += plain.at(x + dx, y + dy);
            soft.level[std::size_t(y) * std::size_t(plain.width) + std::size_t(x)] = sum / 9;
        }
    return soft;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: image_difference A.png B.png LEVEL\n");
        return 2;
    }
    const QImage a(QString::fromLocal8Bit(argv[1]));
    const QImage b(QString::fromLocal8Bit(argv[2]));
    if (a.isNull() || b.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", a.isNull() ? argv[1] : argv[2]);
        return 1;
    }
    const int level = std::atoi(argv[3]);
    const Grey softA = blurred(a);
    const Grey softB = blurred(b);
    long differing = 0;
    for (int y = 0; y < std::min(softA.height, softB.height); ++y)
        for (int x = 0; x < std::min(softA.width, softB.width); ++x)
            differing += std::abs(softA.at(x, y) - softB.at(x, y)) > level;
    std::printf("%d %d %d %d %ld\n", a.width(), a.height(), b.width(), b.height(), differing);
    return 0;
}
