/*
 * Writes the whole statement PDF. statementPdf draws every sheet's content with two DocumentFonts,
 * then writes the pages, one resource dictionary holding only the fonts that were used, and the
 * structure tree built from sheetStructure through StructureWriter. It then writes the sRGB output
 * intent and the catalog, and last the metadata, info dictionary and trailer ID, which is derived
 * from the bytes already written. Object numbers are reserved first so that objects can refer to
 * ones written later. Helpers for the document title and the proposed file name sit alongside.
 */
#include "pdf/statement_pdf.h"

#include "encoding/utf8.h"
#include "pdf/pdf_metadata.h"
#include "pdf/pdf_syntax.h"
#include "pdf/sheet_content.h"
#include "pdf/sheet_structure.h"
#include "pdf/srgb_profile.h"
#include "pdf/statement_fonts.h"

#include <cstring>
#include <map>

namespace monit12 {

using namespace pdf;

namespace {

// Page contents are compressed for every document: zlib's fastest level.
constexpr int kContentLevel = 1;

// What the metadata may hold: no control characters (XML cannot carry them) and no half of a
// surrogate pair.
std::u16string printable(std::u16string_view text)
{
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool high = c >= 0xD800 && c < 0xDC00;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            out += c;
            out += text[++i];
        } else if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c < 0xE000) || c == 0xFFFE
            || c == 0xFFFF) {
            out += u'\uFFFD';
        } else {
            out += c;
        }
    }
    return out;
}

// Two 64-bit hashes of the bytes, eight at a time: 16 bytes that change with any byte.
std::string documentId(std::string_view content)
{
    // The length seeds the first hash, so inputs that differ only by trailing zero bytes still
    // hash apart.
    std::uint64_t one = 0x9E3779B97F4A7C15ull ^ content.size(), two = 0xC2B2AE3D27D4EB4Full;
    std::size_t i = 0;
    const auto mix = [](std::uint64_t hash, std::uint64_t word, std::uint64_t prime) {
        hash = (hash ^ word) * prime;
        return hash ^ (hash >> 29);
    };
    for (; i + 8 <= content.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, content.data() + i, 8);
        one = mix(one, word, 0xFF51AFD7ED558CCDull);
        // The second hash adds each word's offset, so the same eight bytes at two places count
        // differently.
        two = mix(two, word + i, 0xC4CEB9FE1A85EC53ull);
    }
    // Bytes left over after the last full word are mixed in one at a time.
    for (; i < content.size(); ++i) {
        one = mix(one, std::uint8_t(content[i]), 0xFF51AFD7ED558CCDull);
        two = mix(two, std::uint8_t(content[i]) + i, 0xC4CEB9FE1A85EC53ull);
    }
    std::string id;
    // Each hash is mixed with the other one last, and both are written most significant byte
    // first, giving 16 bytes.
    for (const std::uint64_t hash :
        { mix(one, two, 0xFF51AFD7ED558CCDull), mix(two, one, 0xC4CEB9FE1A85EC53ull) })
        for (int shift = 56; shift >= 0; shift -= 8)
            id += char((hash >> shift) & 0xFF);
    return hexString(id);
}

class StructureWriter
{
public:
    StructureWriter(ObjectWriter &writer, const std::vector<int> &pages)
        : m_writer(writer)
        , m_pages(pages)
        , m_parents(pages.size())
    {
    }

    // Reserves its own number before the children are written so that each child can name it as
    // /P; the tree is written depth first.
    int write(const StructureElement &element, int parent, int page)
    {
        const int self = m_writer.reserve();
        std::string kids;
        for (const StructureElement &child : element.children)
            kids += reference(write(child, self, page)) + ' ';
        for (const int mcid : element.markedContent) {
            kids += std::to_string(mcid) + ' ';
            // Each page's list is grown to cover the ID, and slots no element claims are left at
            // 0.
            std::vector<int> &parents = m_parents.at(std::size_t(page));
            if (parents.size() <= std::size_t(mcid))
                parents.resize(std::size_t(mcid) + 1, 0);
            parents[std::size_t(mcid)] = self;
        }
        std::string body = "<</Type /StructElem /S /" + element.type + " /P " + reference(parent);
        // Only an element that directly holds marked content names its page.
        if (!element.markedContent.empty())
            body += " /Pg " + reference(m_pages.at(std::size_t(page)));
        if (!kids.empty()) {
            kids.pop_back();
            body += " /K [" + kids + ']';
        }
        m_writer.write(self, body + ">>");
        return self;
    }

    // The parent tree: for each page, the element holding each marked-content ID.
    std::string parentTree() const
    {
        std::string nums;
        for (std::size_t page = 0; page < m_parents.size(); ++page) {
            nums += std::to_string(page) + " [";
            for (const int parent : m_parents[page])
                nums += reference(parent) + ' ';
            nums += "] ";
        }
        return "<</Nums [" + nums + "]>>";
    }

private:
    ObjectWriter &m_writer;
    const std::vector<int> &m_pages;
    std::vector<std::vector<int>> m_parents;
};

} // namespace

std::u16string statementPdfTitle(std::u16string_view year, std::u16string_view municipality)
{
    return printable(u"MONIT/12 " + std::u16string(year) + u" - " + std::u16string(municipality));
}

namespace {

// What Unicode counts as a blank: spaces, line and paragraph separators, and the controls
// between tab and carriage return and U+0085.
bool isBlank(char16_t c)
{
    // Matches the Unicode White_Space characters that fit in one UTF-16 unit.
    switch (c) {
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return (c >= 0x09 && c <= 0x0D) || (c >= 0x2000 && c <= 0x200A);
    }
}

} // namespace

std::string statementPdfFileName(std::u16string_view municipality, std::u16string_view year)
{
    // Municipality and year are joined by one blank, which the loop folds like any other.
    const std::u16string whole = std::u16string(municipality) + u' ' + std::u16string(year);
    std::u16string name;
    bool blank = false;
    for (const char16_t c : whole) {
        if (isBlank(c)) {
            // Blanks only mark that a space is pending, and only once a character has been kept,
            // so leading and trailing blanks vanish and inner runs become one space: " A  B " with
            // year "C" gives "A B C".
            blank = !name.empty();
            continue;
        }
        if (blank)
            name += u' ';
        blank = false;
        const bool refused
            = c < 0x20 || std::u16string_view(u"/\\:*?\"<>|").find(c) != std::u16string_view::npos;
        name += refused ? u'-' : c;
    }
    // An empty name or one starting with "." falls back to the fixed name.
    if (name.empty() || name.front() == u'.')
        return "prospetto.pdf";
    return utf8FromUtf16(name) + ".pdf";
}

std::string statementPdf(
    const LaidOutDocument &document, const StatementPdfInfo &info, const TypefaceFiles &fontFiles)
{
    const StatementFaces faces = statementFaces(fontFiles);
    DocumentFont regular(faces.regular), bold(faces.bold);

    // A document without sheets is drawn as one blank sheet, so the page tree always has a page
    // and kids below is never empty.
    LaidOutDocument blank;
    blank.sheets.emplace_back();
    const std::vector<LaidOutSheet> &sheets
        = document.sheets.empty() ? blank.sheets : document.sheets;
    std::vector<SheetContent> contents;
    for (const LaidOutSheet &sheet : sheets)
        contents.push_back(
            sheetContent(sheet, document.paperWidth, document.paperHeight, regular, bold));

    ObjectWriter writer;
    const int catalog = writer.reserve(), pageTree = writer.reserve(), resources = writer.reserve(),
              structRoot = writer.reserve(), documentElement = writer.reserve(),
              metadata = writer.reserve(), profile = writer.reserve();
    std::vector<int> pages;
    for (std::size_t i = 0; i < sheets.size(); ++i)
        pages.push_back(writer.reserve());

    const std::string mediaBox = "[0 0 " + decimalText(document.paperWidth * kPointsPerUnit) + ' '
        + decimalText(document.paperHeight * kPointsPerUnit) + ']';
    std::string kids;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const int content = writer.reserve();
        writer.writeCompressedStream(content, "", contents[i].stream, kContentLevel);
        writer.write(pages[i],
            "<</Type /Page /Parent " + reference(pageTree) + " /MediaBox " + mediaBox
                + " /Resources " + reference(resources) + " /Contents " + reference(content)
                + " /StructParents " + std::to_string(i) + ">>");
        kids += reference(pages[i]) + ' ';
    }
    kids.pop_back();
    writer.write(pageTree,
        "<</Type /Pages /Kids [" + kids + "] /Count " + std::to_string(sheets.size()) + ">>");

    std::string fonts;
    // A face that no sheet drew with gets no font objects and no resource entry.
    for (const auto &[name, font] : { std::pair { "F1", &regular }, std::pair { "F2", &bold } }) {
        if (!font->used())
            continue;
        const int type0 = writer.reserve();
        font->write(writer, type0);
        fonts += std::string(" /") + name + ' ' + reference(type0);
    }
    writer.write(resources, "<</Font <<" + fonts + ">>>>");

    StructureWriter structure(writer, pages);
    std::string sections;
    for (std::size_t i = 0; i < sheets.size(); ++i)
        for (const StructureElement &element : sheetStructure(sheets[i], contents[i].markedContent))
            sections += reference(structure.write(element, documentElement, int(i))) + ' ';
    if (!sections.empty())
        sections.pop_back();
    writer.write(documentElement,
        "<</Type /StructElem /S /Document /P " + reference(structRoot) + " /K [" + sections
            + "]>>");
    // ParentTreeNextKey is one past the last page index used as a parent tree key.
    writer.write(structRoot,
        "<</Type /StructTreeRoot /K " + reference(documentElement) + " /ParentTree "
            + structure.parentTree() + " /ParentTreeNextKey " + std::to_string(sheets.size())
            + ">>");

    // Deflated once per process and reused for every later document.
    static const std::string compressedProfile = deflate(srgbProfile());
    writer.writeStream(profile, " /N 3 /Filter /FlateDecode", compressedProfile);
    writer.write(catalog,
        "<</Type /Catalog /Pages " + reference(pageTree) + " /Metadata " + reference(metadata)
            + " /OutputIntents [<</Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier "
              "(sRGB IEC61966-2.1) /Info (sRGB IEC61966-2.1) /DestOutputProfile "
            + reference(profile) + ">>] /StructTreeRoot " + reference(structRoot)
            + " /MarkInfo <</Marked true>> /Lang (it-IT) /ViewerPreferences <</DisplayDocTitle "
              "true>>>>");

    // Everything so far and the title make the ID; the dates, written next, do not.
    DocumentMetadata about { printable(info.title), "monit12", "monit12 " MONIT12_VERSION,
        info.time };
    const std::string id = documentId(writer.bytes() + utf8FromUtf16(about.title));
    writer.writeStream(metadata, " /Type /Metadata /Subtype /XML", xmpPacket(about));
    const int infoObject = writer.reserve();
    writer.write(infoObject, infoDictionary(about));
    // The same value serves as both the permanent and the changing part of the ID.
    return writer.finish(" /Root " + reference(catalog) + " /Info " + reference(infoObject)
        + " /ID [" + id + ' ' + id + ']');
}

} // namespace monit12
