/*
 * Paints bands into a grey 60 x 40 mm image through the program's own layout (layOutBand with the
 * test fonts) and painter (applySheetTransform, paintSheet), then probes single pixels or the
 * bounding box of the ink. The tests cover fills, stacking order, outline width, frame bars, how
 * many lines fit in a box and where aligned text lands. toPixel, pixelAt and inkExtent convert mm
 * to pixels from the image's own dots per metre, so they follow whatever dpi paintBand was given.
 * Most probes sit at x.x5 mm, the middle of a 0.1 mm pixel.
 */
#include "engine_test_support.h"

#include "painting/sheet_painter.h"
#include "painting/sheet_transform.h"
#include "statement/band_layout.h"
#include "statement/label_layout.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <optional>

using namespace monit12;

namespace {

// 10 pixels per millimetre: pixel i covers [i/10, (i+1)/10) mm.
constexpr int kDpi = 254;
// The grey tells the band's white from the image outside the band.
const QRgb kBackground = qRgb(128, 128, 128);
// The pixel value kLightYellow shapes paint to.
const QRgb kYellow = qRgb(255, 255, 206);
const QRgb kWhitePixel = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);

QImage paintBand(const Band &band, double xMm, double yMm, int dpi = kDpi)
{
    // 60 x 40 mm rounded to pixels: 600 x 400 at 254 dpi, 85 x 57 at 36 dpi.
    QImage image(qRound(60 * dpi / 25.4), qRound(40 * dpi / 25.4), QImage::Format_RGB32);
    // At 254 dpi this is 10000 dots per metre, which makes toPixel give 10 pixels per mm.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(kBackground);
    LaidOutSheet sheet;
    layOutBand(band, xMm, yMm, testFonts(), sheet);
    QPainter painter(&image);
    applySheetTransform(painter);
    paintSheet(painter, sheet);
    return image;
}

int toPixel(double mm, const QImage &image)
{
    // Truncates: 5.05 mm gives 50.5, so pixel 50, which covers [5.0, 5.1) mm.
    return int(mm * image.dotsPerMeterX() / 1000);
}

QRgb pixelAt(const QImage &image, double xMm, double yMm)
{
    return image.pixel(toPixel(xMm, image), toPixel(yMm, image));
}

bool isInk(QRgb pixel)
{
    // The background's grey level is exactly 128, so it never counts as ink.
    return qGray(pixel) < 128;
}

struct InkExtent
{
    double left, right, top, bottom; // mm, outer edges of the inked pixels
};

// Scans every pixel whose index falls in the area's range, widening the extent by each inked
// pixel's outer edges; nullopt means no ink at all.
std::optional<InkExtent> inkExtent(const QImage &image, MmRect area)
{
    std::optional<InkExtent> extent;
    const double mmPerPixel = 1000.0 / image.dotsPerMeterX();
    for (int y = toPixel(area.top, image); y < toPixel(area.bottom(), image); ++y)
        for (int x = toPixel(area.left, image); x < toPixel(area.right(), image); ++x) {
            if (!isInk(image.pixel(x, y)))
                continue;
            const InkExtent px { x * mmPerPixel, (x + 1) * mmPerPixel, y * mmPerPixel,
                (y + 1) * mmPerPixel };
            // The first inked pixel seeds the extent; the min and max below then leave it
            // unchanged.
            if (!extent)
                extent = px;
            extent->left = std::min(extent->left, px.left);
            extent->right = std::max(extent->right, px.right);
            extent->top = std::min(extent->top, px.top);
            extent->bottom = std::max(extent->bottom, px.bottom);
        }
    return extent;
}

Band band(double width, double height)
{
    Band b;
    b.name = "band";
    b.width = width;
    b.height = height;
    return b;
}

void addLabel(Band &b, TextLabel label)
{
    // The caption is set against the band's width and the test fonts before the label joins the
    // band.
    setCaption(label, label.caption, b.width, testFonts());
    b.elements.push_back(labelElement(std::move(label)));
}

TEST(BandDrawing, FillsTheBandWhiteAndNothingElse)
{
    const QImage image = paintBand(band(40, 20), 5, 5);
    // The band spans 5 to 45 mm by 5 to 25 mm: these two probes are its first and last pixels, and
    // the three after them lie just outside.
    EXPECT_EQ(pixelAt(image, 5.05, 5.05), kWhitePixel);
    EXPECT_EQ(pixelAt(image, 44.95, 24.95), kWhitePixel);
    EXPECT_EQ(pixelAt(image, 4.95, 10), kBackground);
    EXPECT_EQ(pixelAt(image, 45.05, 10), kBackground);
    EXPECT_EQ(pixelAt(image, 20, 25.05), kBackground);
}

TEST(BandDrawing, TransparentLabelLeavesTheYellowAroundItsText)
{
    // Both passes lay out the same label; only the pixel left of the right-aligned figure, inside
    // its box, may differ.
    for (const bool transparent : { true, false }) {
        Band b = band(40, 20);
        b.elements.push_back(shapeElement({ 0, 0, 30, 10 }, kLightYellow));
        TextLabel label = makeLabel("1.234,56", { 2, 2, 25, 5 }, Alignment::Right, false);
        label.transparent = transparent;
        addLabel(b, label);
        const QImage image = paintBand(b, 0, 0);
        // Left of the right-aligned figure, inside the label's box.
        EXPECT_EQ(pixelAt(image, 5, 4), transparent ? kYellow : kWhitePixel) << transparent;
        // 28.5 mm lies past the box's right edge at 27 mm but still inside the 30 mm yellow shape.
        EXPECT_EQ(pixelAt(image, 28.5, 4), kYellow) << "outside the box";
        EXPECT_TRUE(inkExtent(image, { 2, 2, 25, 5 })) << "the figure is drawn";
    }
}

TEST(BandDrawing, LaterElementCoversEarlier)
{
    // Yellow spans 0 to 20 mm and white 10 to 30 mm, so the probe at 15 mm lies in both.
    const Element yellow = shapeElement({ 0, 0, 20, 10 }, kLightYellow);
    const Element white = shapeElement({ 10, 0, 20, 10 }, kWhite);
    Band yellowFirst = band(40, 20);
    yellowFirst.elements = { yellow, white };
    Band whiteFirst = band(40, 20);
    whiteFirst.elements = { white, yellow };
    EXPECT_EQ(pixelAt(paintBand(yellowFirst, 0, 0), 15, 5), kWhitePixel);
    EXPECT_EQ(pixelAt(paintBand(whiteFirst, 0, 0), 15, 5), kYellow);
}

TEST(BandDrawing, ShapeOutlineIsOneDevicePixel)
{
    Band b = band(40, 20);
    b.elements.push_back(shapeElement({ 10, 5, 20, 10 }, kLightYellow));
    const QImage image = paintBand(b, 0, 0);
    int inked = 0;
    // Scans 8 to 12 mm along y = 10, across the shape's left edge at 10 mm.
    for (int x = toPixel(8, image); x < toPixel(12, image); ++x)
        inked += isInk(image.pixel(x, toPixel(10, image)));
    EXPECT_EQ(inked, 1);
    // 11 mm is already inside the fill, past the outline.
    EXPECT_EQ(pixelAt(image, 11, 10), kYellow);
}

// The later rectangle's fill hides the earlier one's right edge; its own left edge remains.
TEST(BandDrawing, RectanglesOverlappingAlongAnEdgeShowOneLine)
{
    Band b = band(40, 20);
    // 20.2 mm wide, so it overlaps the second rectangle from 20 to 20.2 mm; the scan from 19 to
    // 21.5 mm must meet one line, not two.
    b.elements.push_back(shapeElement({ 0, 0, 20.2, 10 }, kLightYellow));
    b.elements.push_back(shapeElement({ 20, 0, 20, 10 }, kLightYellow));
    const QImage image = paintBand(b, 0, 0);
    int inked = 0;
    for (int x = toPixel(19, image); x < toPixel(21.5, image); ++x)
        inked += isInk(image.pixel(x, toPixel(5, image)));
    EXPECT_EQ(inked, 1);
}

struct FrameProbe
{
    const char *name;
    double xMm, yMm;
    QRgb expected;
};

// A 40 x 20 mm band at (5, 5) framed on every side: bars 1 pt (0.35 mm) thick inside the
// frame rectangle, which ends 0.1 mm below the band.
TEST(BandDrawing, FrameBarsLieInsideTheFrameRectangle)
{
    Band b = band(40, 20);
    b.frame = { true, true, true, true };
    const QImage image = paintBand(b, 5, 5);
    // Bars run 5.0 to 5.35 mm on the left, 44.65 to 45.0 mm on the right and 5.0 to 5.35 mm at the
    // top; the frame ends at 25.1 mm, so the bottom bar spans 24.75 to 25.1 mm.
    const FrameProbe probes[] = {
        { "left bar outer", 5.05, 15, kBlack },
        { "left bar inner", 5.25, 15, kBlack },
        { "inside left bar", 5.45, 15, kWhitePixel },
        { "right bar outer", 44.95, 15, kBlack },
        { "inside right bar", 44.55, 15, kWhitePixel },
        { "top bar", 20, 5.25, kBlack },
        { "below top bar", 20, 5.45, kWhitePixel },
        { "bottom bar below band", 20, 25.05, kBlack },
        { "bottom bar in band", 20, 24.85, kBlack },
        { "above bottom bar", 20, 24.65, kWhitePixel },
        { "below frame", 20, 25.15, kBackground },
    };
    for (const FrameProbe &p : probes)
        EXPECT_EQ(pixelAt(image, p.xMm, p.yMm), p.expected) << p.name;
}

TEST(BandDrawing, FrameSideOffDrawsNothing)
{
    Band b = band(40, 20);
    // Only the third flag is on; the probes show it is the left side.
    b.frame = { false, false, true, false };
    const QImage image = paintBand(b, 5, 5);
    EXPECT_EQ(pixelAt(image, 5.05, 15), kBlack);
    EXPECT_EQ(pixelAt(image, 20, 5.05), kWhitePixel);
    EXPECT_EQ(pixelAt(image, 44.95, 15), kWhitePixel);
    EXPECT_EQ(pixelAt(image, 20, 25.05), kBackground);
}

// At 36 dpi a point is half a pixel; placed between two pixel centres it would vanish.
TEST(BandDrawing, FrameBarIsAtLeastOneDevicePixel)
{
    Band b = band(40, 20);
    b.frame.left = true;
    // The band starts 7.6 pixels in, so the half-pixel bar spans 7.6 to 8.1 pixels, holding
    // neither pixel centre (7.5, 8.5); pixel 8 must still come out black.
    const double left = 7.6 * 25.4 / 36;
    const QImage image = paintBand(b, left, 5, 36);
    EXPECT_EQ(image.pixel(8, toPixel(15, image)), kBlack);
}

struct FitCase
{
    const char *name;
    double boxHeight;
    int linesDrawn;
};

void PrintTo(const FitCase &c, std::ostream *os)
{
    *os << c.name;
}

class LineFit : public testing::TestWithParam<FitCase>
{
};

// 8-pt lines are 3.153 mm apart; line k is drawn when (k + 1) lines fit in the box + 0.1 mm.
TEST_P(LineFit, DrawsOnlyTheLinesThatFit)
{
    const FitCase &c = GetParam();
    Band b = band(50, 30);
    TextLabel label
        = makeLabel("MMMM\rMMMM\rMMMM\rMMMM", { 2, 2, 30, c.boxHeight }, Alignment::Left, false);
    addLabel(b, label);
    const QImage image = paintBand(b, 0, 0);
    const double pitch = lineHeightMm({ 8, false });
    int drawn = 0;
    for (int k = 0; k < 4; ++k)
        drawn += inkExtent(image, { 2, 2 + k * pitch + 0.1, 30, pitch - 0.2 }).has_value();
    EXPECT_EQ(drawn, c.linesDrawn);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineFit,
    testing::Values(FitCase { "template_box_10_4_has_room_for_3", 10.4, 3 },
        FitCase { "tolerance_lets_the_third_in", 9.4, 3 },
        FitCase { "just_short_of_the_third", 9.3, 2 }, FitCase { "room_for_all_4", 12.6, 4 }),
    [](const testing::TestParamInfo<FitCase> &info) { return std::string(info.param.name); });

struct AnchorCase
{
    const char *name;
    QString caption;
    Alignment alignment;
    double inkLeft; // mm, where the ink should begin ...
    double inkRight; // ... and end, within the side bearings of the glyphs
};

void PrintTo(const AnchorCase &c, std::ostream *os)
{
    *os << c.name;
}

class TextAnchor : public testing::TestWithParam<AnchorCase>
{
};

// A fixed box from x 10 to 50 at y 2; "MMMM" in 8 pt is 4 x 2.35 mm wide with bearings of
// about 0.2 mm; a trailing space (0.78 mm) counts when the line is aligned.
TEST_P(TextAnchor, LinesStandAtTheirAnchor)
{
    const AnchorCase &c = GetParam();
    Band b = band(60, 20);
    addLabel(b, makeLabel(c.caption, { 10, 2, 40, 4 }, c.alignment, false));
    const auto ink = inkExtent(paintBand(b, 0, 0), { 0, 0, 60, 20 });
    ASSERT_TRUE(ink);
    // A 0.35 mm tolerance allows for the approximate side bearings.
    EXPECT_NEAR(ink->left, c.inkLeft, 0.35);
    EXPECT_NEAR(ink->right, c.inkRight, 0.35);
    // Baseline one ascent (2.55 mm) below the box's top; "M" sits on it.
    EXPECT_NEAR(ink->bottom, 2 + ascentMm({ 8, false }), 0.15);
}

// Right: 50 - 9.4 = 40.6 plus the 0.2 mm bearing gives 40.8. Centre: 30 - 4.7 = 25.3, giving 25.5.
// With the 0.78 mm trailing space, the text starts at 50 - 10.18 = 39.82, so ink runs from about
// 40.0 to 49.0.
INSTANTIATE_TEST_SUITE_P(Cases, TextAnchor,
    testing::Values(AnchorCase { "left", "MMMM", Alignment::Left, 10.2, 19.2 },
        AnchorCase { "centre", "MMMM", Alignment::Centre, 25.5, 34.5 },
        AnchorCase { "right", "MMMM", Alignment::Right, 40.8, 49.8 },
        AnchorCase { "right_with_trailing_space", "MMMM ", Alignment::Right, 40.0, 49.0 }),
    [](const testing::TestParamInfo<AnchorCase> &info) { return std::string(info.param.name); });

TEST(BandDrawing, NothingIsClipped)
{
    Band b = band(30, 10);
    // The box starts 8 mm left of the band, which is placed at x 20, so the text begins at about
    // 12 mm on the image, outside the band.
    addLabel(b, makeLabel("MMMM", { -8, 2, 10, 4 }, Alignment::Left, false));
    const QImage image = paintBand(b, 20, 5);
    const auto ink = inkExtent(image, { 0, 0, 60, 40 });
    ASSERT_TRUE(ink);
    // Ink before 13 mm shows that the text left of the band is drawn, not clipped.
    EXPECT_LT(ink->left, 13);
    // Below the baseline, inside the label's box, left of the band.
    EXPECT_EQ(pixelAt(image, 12.5, 10.5), kWhitePixel) << "the opaque box beyond the band";
}

} // namespace
