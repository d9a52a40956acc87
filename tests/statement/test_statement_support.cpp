/*
 * Helpers shared by the statement tests. One font book is stored for the whole process, and every
 * form and layout here draws on it. FilledForm writes the data file into its own temporary folder,
 * builds TFStampa on that path, counts missing-file calls and collects reading errors. The stored
 * designs are read once from resources and kept. renderSheets lays out the form and paints each
 * sheet. The pixel probes map sheet millimetres to pixels through each image's own dots per metre.
 */
#include "test_statement_support.h"
#include "data/posix_data_file.h"

#include "painting/sheet_image.h"
#include "statement/label_lookup.h"
#include "statement/statement_document.h"
#include "statement/text_metrics.h"

#include <gtest/gtest.h>

#include <QFile>

#include <array>
#include <cmath>

namespace monit12 {

void PrintTo(const MmRect &r, std::ostream *os)
{
    *os << '{' << r.left << ", " << r.top << ", " << r.width << ", " << r.height << '}';
}

namespace formtest {

namespace {

const FontBook *g_fonts = nullptr;

} // namespace

// fonts() dereferences whatever pointer is stored here, so setFonts must run first and the
// FontBook must outlive every test that uses it.
void setFonts(const FontBook *fonts)
{
    g_fonts = fonts;
}

const FontBook &fonts()
{
    return *g_fonts;
}

Separators italian()
{
    return { ",", "." };
}

FilledForm::FilledForm(const QByteArray &contents, const Separators &separators)
{
    const QString path = m_dir.filePath(QStringLiteral("KESTRAVO.TXT"));
    // A null array writes no file, so the form meets a missing data file. An empty but non-null
    // array still creates an empty one.
    if (!contents.isNull()) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
            ADD_FAILURE() << "cannot write the data file";
    }
    // Both callbacks capture this. Since m_form is declared after m_dir, it is destroyed first,
    // while the folder still exists.
    TFStampa::Reporting reporting { [this] { ++missingFileCalls; },
        [this](const std::u16string &text) { readingErrors << QString::fromStdU16String(text); } };
    m_form = std::make_unique<TFStampa>(
        fonts(), existingDataFileOpener(path.toStdString()), separators, std::move(reporting));
}

const TextLabel &FilledForm::label(const QString &name) const
{
    const std::array<Report *, 2> pages { &m_form->QuickRep1, &m_form->QuickRep2 };
    // Both laid-out pages are searched. A missing name throws instead of failing softly, so the
    // test stops at the call.
    const TextLabel *found = findLabel(pages, name.toStdString()).label;
    if (!found)
        throw std::runtime_error("no label " + name.toStdString());
    return *found;
}

const detail::LoadedDesign &storedPageOne()
{
    // A function-local static, so the resource is parsed once per process, on first use.
    static const detail::LoadedDesign design
        = detail::readDesignResource(":/designs/quickrep1.design");
    return design;
}

const detail::LoadedDesign &storedPageTwo()
{
    static const detail::LoadedDesign design
        = detail::readDesignResource(":/designs/quickrep2.design");
    return design;
}

std::vector<const TextLabel *> labelsOf(const Report &report)
{
    std::vector<const TextLabel *> labels;
    for (const Band &band : report.bands)
        for (const Element &element : band.elements)
            if (const TextLabel *label = element.label())
                labels.push_back(label);
    return labels;
}

const TextLabel &storedLabel(const QString &name)
{
    // Page one is searched before page two, and the first label with the name is returned.
    for (const Report *report : { &storedPageOne().report, &storedPageTwo().report })
        for (const TextLabel *label : labelsOf(*report))
            if (label->name == name.toStdString())
                return *label;
    throw std::runtime_error("no stored label " + name.toStdString());
}

const TextLabel &labelStartingWith(const Report &report, const QString &prefix)
{
    const TextLabel *found = nullptr;
    for (const TextLabel *label : labelsOf(report)) {
        if (!qText(label->caption).startsWith(prefix))
            continue;
        // A second match throws, so a prefix must single out exactly one label.
        if (found)
            throw std::runtime_error("more than one label starts with " + prefix.toStdString());
        found = label;
    }
    if (!found)
        throw std::runtime_error("no label starts with " + prefix.toStdString());
    return *found;
}

int linesThatFit(const TextLabel &label)
{
    // The line height is 1.117 em in millimetres. At 10 pt that is 3.94 mm, so a box 8.0 mm high
    // fits two lines (7.88 ≤ 8.1) but not three (11.82). The 1e-9 keeps an exact fit from failing
    // on rounding.
    const double lineHeight = 1.117 * label.font.sizePt * 25.4 / 72;
    int k = 0;
    while (std::size_t(k) < label.lines.size()
        && (k + 1) * lineHeight <= label.box.height + 0.1 + 1e-9)
        ++k;
    return k;
}

std::vector<QImage> renderSheets(TFStampa &form, int dpi)
{
    const LaidOutDocument document = layOutStatement(form, fonts());
    std::vector<QImage> images;
    for (std::size_t i = 0; i < document.sheets.size(); ++i)
        images.push_back(renderSheetImage(document, i, dpi));
    return images;
}

namespace {

// Pixel i covers [i, i + 1) / pixelsPerMm.
int toPixel(double mm, const QImage &image)
{
    // At 300 dpi the image holds about 11811 dots per metre. So 10 mm gives 118.11, which floors
    // to pixel 118.
    return int(std::floor(mm * image.dotsPerMeterX() / 1000.0));
}

} // namespace

PixelCount countPixels(
    const QImage &image, const MmRect &sheetMm, const std::function<bool(QRgb)> &test)
{
    PixelCount count;
    // The ends are exclusive, so a rectangle of zero or negative size counts no pixel.
    for (int y = toPixel(sheetMm.top, image); y < toPixel(sheetMm.bottom(), image); ++y)
        for (int x = toPixel(sheetMm.left, image); x < toPixel(sheetMm.right(), image); ++x) {
            ++count.total;
            count.matching += test(image.pixel(x, y)) ? 1 : 0;
        }
    return count;
}

QRgb pixelAtMm(const QImage &image, double xMm, double yMm)
{
    return image.pixel(toPixel(xMm, image), toPixel(yMm, image));
}

MmRect onSheet(const MmRect &inBand, double bandLeftMm, double bandTopMm)
{
    return { inBand.left + bandLeftMm, inBand.top + bandTopMm, inBand.width, inBand.height };
}

bool isInk(QRgb pixel)
{
    return qGray(pixel) < 128;
}

bool isYellow(QRgb pixel)
{
    // Alpha is masked off and only that exact colour counts, so blended edges of a cell do not
    // match.
    return (pixel & 0xFFFFFF) == 0xFFFFCE;
}

bool isWhite(QRgb pixel)
{
    return (pixel & 0xFFFFFF) == 0xFFFFFF;
}

} // namespace formtest
} // namespace monit12
