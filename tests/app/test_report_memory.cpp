// Peak memory of loading and showing report files: for files the loader accepts, however they
// fill the limits, the preview process's peak resident memory stays within a fixed allowance
// (the process with a statement-sized file, plus 48 MiB for the glyphs of the largest type)
// plus 16 times the file's size. Each file is shown by show_report_file, a process of its own,
// which reports its peak. Measured (files of about 4 MiB): empty text lines 4.3 times their size,
// rectangles 11.8, frames 7.0, the longest texts 4.7; the largest type costs 36 MiB for 1 MiB.
#include "document/report_file.h"

#include "tests/data/table_rows.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace monit12 {
namespace {

using test::PrintTo;

// The file's size may bring at most this many times its size of memory.
constexpr double kBytesPerFileByte = 16;
constexpr double kAllowanceKiB = 48 * 1024;

struct Shown
{
    int exitCode = -1;
    long peakKiB = 0;
};

Shown show(const std::string &bytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("prospetto.qrp");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)
        || f.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        ADD_FAILURE() << "cannot write the report file";
    f.close();
    QProcess p;
    p.start(MONIT12_SHOW_REPORT_FILE, { path });
    if (!p.waitForFinished(300000))
        ADD_FAILURE() << "the file was not shown in time";
    return { p.exitCode(), p.readAllStandardOutput().trimmed().toLong() };
}

// Sheets of `perSheet` copies of `element`, as many as make about `bytes` of file.
LaidOutDocument filled(const SheetElement &element, std::size_t perSheet, std::size_t bytes)
{
    LaidOutDocument one;
    one.sheets.push_back({ { element } });
    LaidOutDocument none;
    none.sheets.resize(1);
    const std::size_t elementBytes = encodeReportFile(one).size() - encodeReportFile(none).size();
    std::size_t count = bytes / elementBytes;
    LaidOutDocument d;
    while (count > 0) {
        const std::size_t n = std::min(count, perSheet);
        d.sheets.push_back({ std::vector<SheetElement>(n, element) });
        count -= n;
    }
    return d;
}

// About as many elements, of each kind, as the statement has.
LaidOutDocument statementSized()
{
    const SheetElement cell
        = SheetRectangle { { 1000, 1000, 18990, 400 }, kLightYellow, RectangleKind::Shape };
    const SheetElement amount
        = TextLine { { 8, false }, 1100, 1300, u"Entrate correnti 1.234.567,89",
              std::vector<double>(29, 150), "QRLabel", TextRole::Amount };
    const SheetElement frame = FrameBar { { 1000, 1000, 18990, 27700 }, FrameSide::Top, 35.28 };
    LaidOutSheet sheet;
    for (int i = 0; i < 200; ++i)
        sheet.elements.insert(sheet.elements.end(), { cell, amount, frame });
    LaidOutDocument d;
    d.sheets = { sheet, sheet };
    return d;
}

std::u16string repeated(char16_t c, std::size_t n)
{
    return std::u16string(n, c);
}

struct MemoryRow
{
    std::string name;
    std::function<LaidOutDocument()> document;
};

class ShownReportFile : public testing::TestWithParam<MemoryRow>
{
};

constexpr std::size_t kFileBytes = kMaxReportFileSize - (64 << 10);

TEST_P(ShownReportFile, PeakMemoryIsBoundedByTheFileSize)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "under AddressSanitizer the peak is the sanitizer's shadow and quarantine, "
                    "not the program's";
#endif
    static const Shown base = show(encodeReportFile(statementSized()));
    ASSERT_EQ(base.exitCode, 0);
    ASSERT_GT(base.peakKiB, 0);
    const std::string bytes = encodeReportFile(GetParam().document());
    // Accepted: each row fills the limits in another way, within them.
    ASSERT_NO_THROW(decodeReportFile(bytes, "x.qrp"));
    const Shown shown = show(bytes);
    ASSERT_EQ(shown.exitCode, 0);
    const double fileKiB = double(bytes.size()) / 1024;
    const double bound = double(base.peakKiB) + kAllowanceKiB + kBytesPerFileByte * fileKiB;
    RecordProperty("file_kib", int(fileKiB));
    RecordProperty("peak_kib", int(shown.peakKiB));
    std::printf(
        "file %.0f KiB, peak %ld KiB, statement-sized %ld KiB, (peak - base) / file = %.2f\n",
        fileKiB, shown.peakKiB, base.peakKiB,
        (double(shown.peakKiB) - double(base.peakKiB)) / fileKiB);
    EXPECT_LE(double(shown.peakKiB), bound);
}

INSTANTIATE_TEST_SUITE_P(Rows, ShownReportFile,
    testing::Values(
        // The most elements per byte: empty text lines, 37 bytes each.
        MemoryRow { "EmptyTextLines",
            [] {
                return filled(TextLine { { 8, false }, 1000, 2000, u"", {}, "E1", TextRole::Text },
                    kMaxReportElementsPerSheet, kFileBytes);
            } },
        MemoryRow { "Rectangles",
            [] {
                return filled(SheetRectangle { { 1000, 1000, 5000, 5000 }, kLightYellow,
                                  RectangleKind::Shape },
                    kMaxReportElementsPerSheet, kFileBytes);
            } },
        // Every sheet the loader takes, each with frames drawn across the whole paper.
        MemoryRow { "AllSheetsOfFrames",
            [] {
                return filled(FrameBar { { 0, 0, 21000, 29700 }, FrameSide::Left, 35.28 },
                    kFileBytes / 42 / kMaxReportSheets + 1, kFileBytes);
            } },
        // Texts of the longest length, on the paper.
        MemoryRow { "LongestTexts",
            [] {
                return filled(
                    TextLine { { 8, false }, 1000, 2000, repeated(u'9', kMaxReportTextLength),
                        std::vector<double>(kMaxReportTextLength, 150), "E1", TextRole::Amount },
                    4, kFileBytes);
            } },
        // The largest type, a thousand letters a line.
        MemoryRow { "LargestType",
            [] {
                return filled(
                    TextLine { { kMaxReportFontSizePt, true }, 1000, 20000, repeated(u'W', 1000),
                        std::vector<double>(1000, 1200), "E1", TextRole::Heading },
                    100, 1 << 20);
            } }),
    test::rowName<MemoryRow>);

} // namespace
} // namespace monit12
