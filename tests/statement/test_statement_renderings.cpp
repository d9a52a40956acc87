// The statement as it was drawn before its sheets were laid out once and painted from that
// layout: every sheet, drawn from the laid-out document, equals the rendering kept in fixtures/.
//
// The kept renderings replayed a recording made at screen resolution; painting straight onto the
// image rounds a text's baseline to the pixel row on its own. Where a baseline lies within a
// hair of half a pixel the two roundings can differ, and that line moves by one pixel row. So
// pixels may differ only inside such lines; everything else is identical.
#include "test_statement_support.h"

#include "statement/statement_document.h"
#include "statement/text_metrics.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace monit12;
using namespace monit12::formtest;

namespace {

constexpr int kDpi = 150;
// How close to half a pixel a baseline must lie for its rounding to be in doubt.
constexpr double kHalfPixelDoubt = 0.02;

double toPixels(double units)
{
    return units / kUnitsPerMm * kDpi / 25.4;
}

// The pixel boxes of the text lines whose baseline lies in doubt, a pixel larger on every side.
std::vector<QRect> linesInDoubt(const LaidOutSheet &sheet)
{
    std::vector<QRect> boxes;
    for (const SheetElement &element : sheet.elements) {
        const auto *line = std::get_if<TextLine>(&element);
        if (!line)
            continue;
        const double baseline = toPixels(line->baseline);
        if (std::abs(baseline - std::floor(baseline) - 0.5) > kHalfPixelDoubt)
            continue;
        double width = 0;
        for (const double advance : line->advances)
            width += advance;
        const double em = toPixels(toUnits(line->font.sizePt * kMmPerPt));
        const double left = toPixels(line->x);
        boxes.push_back(QRect(QPoint(int(left) - 1, int(baseline - kAscentPerEm * em) - 1),
            QPoint(int(left + toPixels(width)) + 1,
                int(baseline + (kLineHeightPerEm - kAscentPerEm) * em) + 1)));
    }
    return boxes;
}

struct Differences
{
    int pixels = 0;
    int outsideDoubt = 0; // pixels that differ where no line is in doubt
};

Differences compare(const QImage &drawn, const QImage &kept, const std::vector<QRect> &doubt)
{
    Differences d;
    for (int y = 0; y < drawn.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(kept.constScanLine(y));
        for (int x = 0; x < drawn.width(); ++x) {
            if (a[x] == b[x])
                continue;
            ++d.pixels;
            const bool explained = std::any_of(
                doubt.begin(), doubt.end(), [&](const QRect &r) { return r.contains(x, y); });
            d.outsideDoubt += explained ? 0 : 1;
        }
    }
    return d;
}

TEST(StatementRenderings, EverySheetEqualsTheKeptRenderingBarLinesAtHalfPixels)
{
    const struct
    {
        const char *name;
        QByteArray file;
    } rows[] = {
        { "sample", sampleFileBytes() },
        // A conversion error on line 25 (S6): page one written up to the period only.
        { "stops-at-s6", withAmountField(sampleFileBytes(), 25, "      abc     ") },
    };
    for (const auto &row : rows) {
        FilledForm filled(row.file);
        const LaidOutDocument document = layOutStatement(filled.form(), fonts());
        const std::vector<QImage> sheets = renderSheets(filled.form(), kDpi);
        ASSERT_EQ(sheets.size(), 2u) << row.name;
        for (std::size_t i = 0; i < sheets.size(); ++i) {
            SCOPED_TRACE(std::string(row.name) + " sheet " + std::to_string(i + 1));
            const QString keptPath
                = QStringLiteral(MONIT12_TEST_DATA_DIR "/%1-sheet-%2.png").arg(row.name).arg(i + 1);
            const QImage drawn = sheets[i].convertToFormat(QImage::Format_RGB32);
            // tests/tools/regenerate_statement_fixtures.sh: a deliberate change of the sheets.
            if (qEnvironmentVariableIsSet("MONIT12_WRITE_FIXTURES")) {
                ASSERT_TRUE(drawn.save(keptPath)) << keptPath.toStdString();
                continue;
            }
            const QImage kept = QImage(keptPath).convertToFormat(QImage::Format_RGB32);
            ASSERT_FALSE(kept.isNull()) << keptPath.toStdString();
            ASSERT_EQ(drawn.size(), kept.size());
            const std::vector<QRect> doubt = linesInDoubt(document.sheets[i]);
            // Of some 300 lines a sheet, the sample's texts put 2 (sheet 1) and 5 (sheet 2) there,
            // and one line of each sheet moves.
            EXPECT_LE(doubt.size(), 5u);
            const Differences d = compare(drawn, kept, doubt);
            EXPECT_EQ(d.outsideDoubt, 0) << d.pixels << " pixels differ";
        }
    }
}

} // namespace
