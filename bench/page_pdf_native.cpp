// The browser page's PDF made natively, the same code and statement the page runs as
// WebAssembly: the times of RUNS makings of the sample's PDF, one a line, in milliseconds.
// Usage: page_pdf_native KESTRAVO.TXT RUNS
#include "fonts/font_file_reading.h"
#include "web/page_statement.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: page_pdf_native KESTRAVO.TXT RUNS\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const auto bytes = std::make_shared<const std::string>(
        std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const monit12::TypefaceFiles fonts = monit12::readTypefaceFiles();
    const monit12::PageStatement statement(fonts, bytes, { ",", "." });
    const int runs = std::atoi(argv[2]);
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const std::string pdf = statement.pdf(1780000000);
        const std::chrono::duration<double, std::milli> took
            = std::chrono::steady_clock::now() - start;
        std::printf("%.3f\n", took.count());
    }
    return 0;
}
