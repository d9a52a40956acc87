/*
 * Measures text with Qt's QRawFont on the regular and bold font files, as a second measure for the
 * tests. Both faces are loaded at construction and sized at one pixel per design unit, so Qt
 * returns advances in design units. The two TextMetrics overrides sum cached per-character design
 * advances, then scale by size in points over units per em and by kMmPerPt. Texts holding
 * surrogates bypass the per-character cache and are measured whole by Qt or by the base class.
 */
#include "tests/statement/font_book.h"

#include "fonts/font_file_reading.h"
#include "painting/private_font_config.h"
#include "painting/sheet_fonts.h"

#include <QFile>

namespace monit12 {

namespace {

// Two distinct failures, each a FontFileError: the file is absent, or it exists but Qt cannot load
// it as a font.
QRawFont loadFont(const QString &path)
{
    if (!QFile::exists(path))
        throw FontFileError(QStringLiteral("Manca il file di caratteri %1: installare il pacchetto "
                                           "Debian fonts-liberation")
                                .arg(path)
                                .toStdString());
    // The pixel size 12 is only a starting value; it is replaced before the font is returned.
    QRawFont font(path, 12, QFont::PreferNoHinting);
    if (!font.isValid())
        throw FontFileError(
            QStringLiteral("Il file di caratteri %1 non è leggibile: reinstallare il "
                           "pacchetto Debian fonts-liberation")
                .arg(path)
                .toStdString());
    // One pixel per design unit and no hinting: advances come back in exact design units.
    font.setPixelSize(font.unitsPerEm());
    return font;
}

} // namespace

FontBook::FontBook()
    : m_regular(loadFont(QString::fromStdString(regularFontPath())))
    , m_bold(loadFont(QString::fromStdString(boldFontPath())))
{
    makeStatementFontsDrawable();
    // Marks every Latin-1 slot as not looked up; any value of 0 or more then counts as cached, so
    // a zero advance is cached too.
    for (auto &table : m_latin1Advances)
        table.fill(-1);
}

double FontBook::wholeTextAdvanceMm(const QString &text, const FontStyle &style) const
{
    const QRawFont &f = raw(style);
    const QList<quint32> glyphs = f.glyphIndexesForString(text);
    const QList<QPointF> advances = f.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    double designUnits = 0;
    for (const QPointF &a : advances)
        designUnits += a.x();
    // For example, advances summing to half of unitsPerEm give half of sizePt points, turned into
    // mm by kMmPerPt.
    return designUnits / f.unitsPerEm() * style.sizePt * kMmPerPt;
}

double FontBook::designAdvance(QChar c, bool bold) const
{
    const char16_t code = c.unicode();
    // Codes below 256 use the table; only the others reach the hash, which keeps the Latin-1 path
    // free of hashing.
    double *slot = code < 256 ? &m_latin1Advances[bold][code] : nullptr;
    if (slot && *slot >= 0)
        return *slot;
    QHash<char16_t, double> &others = m_otherAdvances[bold];
    if (!slot) {
        const auto it = others.constFind(code);
        if (it != others.constEnd())
            return *it;
    }
    const QRawFont &f = bold ? m_bold : m_regular;
    const QList<QPointF> advances = f.advancesForGlyphIndexes(
        f.glyphIndexesForString(QString(c)), QRawFont::UseDesignMetrics);
    // A character with no advance returned measures 0 and is cached as such.
    const double advance = advances.isEmpty() ? 0.0 : advances.front().x();
    if (slot)
        *slot = advance;
    else
        others.insert(code, advance);
    return advance;
}

// The same sum, term by term and in the same order, as measuring the whole text at once.
double FontBook::advanceWidthMm(const std::u16string &text, const FontStyle &style) const
{
    double designUnits = 0;
    for (const QChar c : text) {
        // A surrogate pair is one glyph from two code units: such a text is measured whole.
        if (c.isSurrogate())
            return wholeTextAdvanceMm(QString::fromStdU16String(text), style);
        designUnits += designAdvance(c, style.bold);
    }
    // The division happens once, after summing, just as in wholeTextAdvanceMm, so both paths round
    // alike.
    return designUnits / raw(style).unitsPerEm() * style.sizePt * kMmPerPt;
}

std::vector<double> FontBook::characterAdvancesMm(
    const std::u16string &text, const FontStyle &style) const
{
    // One surrogate anywhere sends the whole text to the TextMetrics base implementation.
    for (const QChar c : text)
        if (c.isSurrogate())
            return TextMetrics::characterAdvancesMm(text, style);
    // Each advance is scaled by itself, so summing these can differ in the last bits from
    // advanceWidthMm, which scales only the total.
    const double mmPerDesignUnit = style.sizePt * kMmPerPt / raw(style).unitsPerEm();
    std::vector<double> advances;
    advances.reserve(std::size_t(text.size()));
    for (const QChar c : text)
        advances.push_back(designAdvance(c, style.bold) * mmPerDesignUnit);
    return advances;
}

} // namespace monit12
