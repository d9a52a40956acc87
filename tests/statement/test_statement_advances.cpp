// Every line of the laid-out statement is drawn by Qt's own text layout, which must put each
// character where the layout measured it: the stored advances add up to Qt's at every character.
#include "test_statement_support.h"

#include "painting/sheet_fonts.h"
#include "painting/sheet_transform.h"
#include "statement/statement_document.h"

#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

using namespace monit12;
using namespace monit12::formtest;

namespace {

// Qt rounds each character's advance to a whole unit of the painter, here 0.01 mm: half a unit
// per character at most (a kerning pair or a wrong face is off by tens of units at once).
constexpr double kRoundingPerCharacter = 0.5;

TEST(StatementAdvances, QtPlacesEveryCharacterWhereTheLayoutMeasuredIt)
{
    FilledForm filled(sampleFileBytes());
    const LaidOutDocument document = layOutStatement(filled.form(), fonts());
    // An image at 150 dpi, as the sheets are painted: one unit of the sheet transform is 0.01 mm.
    QImage image(10, 10, QImage::Format_RGB32);
    image.setDotsPerMeterX(5906);
    image.setDotsPerMeterY(5906);
    int lines = 0;
    for (const LaidOutSheet &sheet : document.sheets) {
        for (const SheetElement &element : sheet.elements) {
            const auto *line = std::get_if<TextLine>(&element);
            if (!line)
                continue;
            ++lines;
            const QFontMetricsF metrics(
                drawingFont(line->font, sheetFontPointSize(line->font.sizePt, image)), &image);
            const QString text = QString::fromStdU16String(line->text);
            ASSERT_EQ(line->advances.size(), std::size_t(text.size())) << line->label;
            double stored = 0;
            for (qsizetype i = 0; i < text.size(); ++i) {
                stored += line->advances[std::size_t(i)];
                const double qt = metrics.horizontalAdvance(text.left(i + 1));
                ASSERT_NEAR(qt, stored, kRoundingPerCharacter * double(i + 1))
                    << line->label << ": \"" << text.left(i + 1).toStdString() << '"';
            }
        }
    }
    EXPECT_GT(lines, 200);
}

} // namespace
