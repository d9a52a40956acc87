// Compares two renderings of a sheet in grey: a pixel of either differs when every pixel within
// one pixel of it in the other is more than LEVEL grey levels away, so that anti-aliasing and
// lines put on the neighbouring pixel row do not count, while anything moved farther does.
// Usage: image_difference A.png B.png LEVEL; prints "widthA heightA widthB heightB differing".
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

int levelAt(const QImage &grey, int x, int y)
{
    return grey.constScanLine(
        std::clamp(y, 0, grey.height() - 1))[std::clamp(x, 0, grey.width() - 1)];
}

// The pixels of `a` that no pixel within one pixel in `b` comes within `level` of. The paper's
// right and bottom edges fall inside the last pixel column and row, where the colour around the
// sheet blends in: those are left out.
long lonePixels(const QImage &a, const QImage &b, int level)
{
    long lone = 0;
    for (int y = 0; y < std::min(a.height(), b.height()) - 1; ++y)
        for (int x = 0; x < std::min(a.width(), b.width()) - 1; ++x) {
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = std::abs(levelAt(a, x, y) - levelAt(b, x + dx, y + dy)) <= level;
            lone += !near;
        }
    return lone;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: image_difference A.png B.png LEVEL\n");
        return 2;
    }
    const QImage a
        = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_Grayscale8);
    const QImage b
        = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_Grayscale8);
    if (a.isNull() || b.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", a.isNull() ? argv[1] : argv[2]);
        return 1;
    }
    const int level = std::atoi(argv[3]);
    std::printf("%d %d %d %d %ld\n", a.width(), a.height(), b.width(), b.height(),
        lonePixels(a, b, level) + lonePixels(b, a, level));
    return 0;
}
