/*
 * Lays out text labels. breakCaption turns a caption into lines, while sizeToText and centreOnBand
 * set the box. layoutLabel runs these in that order, so the final lines are broken against the
 * final width. setCaption and layoutReport apply this to one label or to every label of a report.
 */
#include "statement/label_layout.h"

#include <algorithm>

namespace monit12 {

namespace {

using Lines = std::vector<std::u16string>;

// Words end after a space or a hyphen and keep it.
Lines splitWords(const std::u16string &part)
{
    Lines words;
    std::size_t start = 0;
    for (std::size_t i = 0; i < part.size(); ++i) {
        // A word keeps its trailing space or hyphen: "a-b c" gives "a-", "b " and "c".
        if (part[i] == u' ' || part[i] == u'-') {
            words.push_back(part.substr(start, i + 1 - start));
            start = i + 1;
        }
    }
    if (start < part.size())
        words.push_back(part.substr(start));
    return words;
}

// The longest leading piece of a word that fits the box on its own.
std::u16string leadingFit(
    const std::u16string &word, double widthMm, const FontStyle &font, const TextMetrics &metrics)
{
    std::size_t n = word.size();
    // Removes one code unit at a time; the piece is empty when not even the first unit fits.
    while (n > 0 && measuredWidthMm(word.substr(0, n), font, metrics) > widthMm)
        --n;
    return word.substr(0, n);
}

void wrapPart(
    const std::u16string &part, const TextLabel &label, const TextMetrics &metrics, Lines &lines)
{
    const double width = label.box.width;
    std::u16string line;
    for (const std::u16string &word : splitWords(part)) {
        // The width is measured with the word's trailing space, so a trailing blank alone can push
        // a word to the next line.
        if (!line.empty() && measuredWidthMm(line + word, label.font, metrics) > width) {
            lines.push_back(line);
            line.clear();
        }
        // A word too wide for an empty line goes on a line of its own, cut to its leading fit; the
        // rest of the word is dropped.
        if (line.empty() && measuredWidthMm(word, label.font, metrics) > width) {
            lines.push_back(leadingFit(word, width, label.font, metrics));
            continue;
        }
        line += word;
    }
    // An empty part is an empty line; a part ending in a cut word has no line left over.
    if (!line.empty() || part.empty())
        lines.push_back(line);
}

// Split at every carriage return; n returns give n + 1 parts, empty ones kept.
Lines splitParts(const std::u16string &text)
{
    Lines parts;
    std::size_t start = 0;
    // "a\r\rb" gives "a", "" and "b".
    for (std::size_t cr = text.find(u'\r'); cr != std::u16string::npos;
         cr = text.find(u'\r', start)) {
        parts.push_back(text.substr(start, cr - start));
        start = cr + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

} // namespace

namespace detail {

std::vector<std::u16string> breakCaption(const TextLabel &label, const TextMetrics &metrics)
{
    std::u16string text = label.caption;
    // Line feeds are removed outright, so a CR LF pair ends one line.
    std::erase(text, u'\n');
    Lines parts = splitParts(text);
    // Auto-sized or unwrapped labels keep one line per part, however wide.
    if (label.autoSize || !label.wordWrap)
        return parts;
    Lines lines;
    for (const std::u16string &part : parts)
        wrapPart(part, label, metrics, lines);
    return lines;
}

void sizeToText(TextLabel &label, const TextMetrics &metrics)
{
    double width = 0;
    for (const std::u16string &line : breakCaption(label, metrics))
        width = std::max(width, measuredWidthMm(line, label.font, metrics));
    // Keeps the alignment's anchor. A right-aligned box shrinking from 40 mm to 30 mm has change
    // -10, so its left moves 10 mm right and its right edge stays put. A centred box moves 5 mm.
    const double change = width - label.box.width;
    if (label.alignment == Alignment::Right)
        label.box.left -= change;
    else if (label.alignment == Alignment::Centre)
        label.box.left -= change / 2;
    label.box.width = width;
    // Height is only ever raised, to one line's height.
    label.box.height = std::max(label.box.height, lineHeightMm(label.font));
}

void centreOnBand(TextLabel &label, double bandWidthMm)
{
    // A 49.9 mm box on a 189.9 mm band gets left 70.
    label.box.left = (bandWidthMm - label.box.width) / 2;
}

void layoutLabel(TextLabel &label, double bandWidthMm, const TextMetrics &metrics)
{
    if (label.autoSize)
        sizeToText(label, metrics);
    if (label.alignToBand)
        centreOnBand(label, bandWidthMm);
    label.lines = breakCaption(label, metrics);
}

} // namespace detail

void setCaption(
    TextLabel &label, const std::u16string &caption, double bandWidthMm, const TextMetrics &metrics)
{
    label.caption = caption;
    detail::layoutLabel(label, bandWidthMm, metrics);
}

void layoutReport(Report &report, const TextMetrics &metrics)
{
    for (Band &band : report.bands)
        for (Element &element : band.elements)
            if (TextLabel *label = element.label())
                detail::layoutLabel(*label, band.width, metrics);
}

} // namespace monit12
