/*
 * Checks a written PDF against archival rules in the PDF/A-1b manner and reports each breach as a
 * GoogleTest failure. expectArchivalPdf is the entry point. It first runs qpdf on the path, then
 * loads one PdfFile and hands it to helpers that check, in turn, the byte layout, the trailer ID,
 * the XMP metadata against the Info dictionary, the output intent, the fonts, the structure tree,
 * forbidden keys in every object, annotations, appended updates, and page and content limits. An
 * ASSERT in a void helper returns only from that helper, so the checks after it still run.
 */
#include "tests/pdf/archival_checklist.h"

#include "fonts/true_type_font.h"
#include "tests/support/font_tables.h"

#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>

namespace monit12::pdftest {

namespace {

void expectQpdfClean(const QString &path)
{
    // Both the exit status and the text qpdf prints are checked, because qpdf reports warnings in
    // its output and on the error stream while still succeeding.
    int status = 0;
    QByteArray errors;
    const QByteArray out
        = runTool(QStringLiteral("qpdf"), { QStringLiteral("--check"), path }, &status, &errors);
    EXPECT_EQ(status, 0) << out.toStdString() << errors.toStdString();
    EXPECT_TRUE(out.contains("No syntax or stream encoding errors found")) << out.toStdString();
    EXPECT_FALSE(out.contains("WARNING") || errors.contains("WARNING"))
        << out.toStdString() << errors.toStdString();
}

// Every object the cross-reference table lists starts exactly at its offset, and startxref
// points at the table.
void expectExactOffsets(const PdfFile &pdf, const QString &path)
{
    const QByteArray &bytes = pdf.bytes();
    // The header is exactly ten bytes, "%PDF-1.4", a newline and the '%' that opens the binary
    // comment, so the comment's bytes start at offset 10.
    EXPECT_TRUE(bytes.startsWith("%PDF-1.4\n%")) << "header";
    // A comment of at least four bytes above 127 right after the header marks the file binary.
    const QByteArray comment = bytes.mid(10, 4);
    for (const char c : comment)
        EXPECT_GE(quint8(c), 128u) << "binary comment";
    EXPECT_TRUE(bytes.endsWith("%%EOF\n")) << "end of file";
    // The last startxref is used, so a file with appended updates is checked against its newest
    // table. The ten characters of "startxref\n" are skipped to reach the offset.
    const qsizetype startxref = bytes.lastIndexOf("startxref\n");
    ASSERT_GE(startxref, 0);
    const qsizetype xref = bytes.mid(startxref + 10).split('\n').front().toLongLong();
    EXPECT_TRUE(bytes.mid(xref).startsWith("xref\n")) << "startxref points at " << xref;

    const QByteArray table
        = runTool(QStringLiteral("qpdf"), { QStringLiteral("--show-xref"), path });
    // Only uncompressed entries match, so free entries and objects inside object streams are not
    // counted here.
    static const QRegularExpression entry(
        QStringLiteral(R"((\d+)/(\d+): uncompressed; offset = (\d+))"));
    int objects = 0;
    for (const QString &line : QString::fromLatin1(table).split('\n')) {
        const QRegularExpressionMatch m = entry.match(line);
        if (!m.hasMatch())
            continue;
        ++objects;
        const QByteArray expected = (m.captured(1) + ' ' + m.captured(2) + " obj").toLatin1();
        // For each listed object, the bytes at its offset must spell "N G obj". For example, an
        // entry for object 3 generation 0 at offset 120 needs "3 0 obj" at byte 120.
        EXPECT_EQ(bytes.mid(m.captured(3).toLongLong(), expected.size()), expected)
            << line.toStdString();
    }
    // /Size counts object 0, the free list head, so every other object must appear as an
    // uncompressed entry.
    EXPECT_EQ(objects, pdf.trailer().value(QStringLiteral("/Size")).toInt() - 1)
        << "every object in the table";
}

// No transparency, no scripts, no actions, no embedded files, no encryption anywhere.
void expectNothingForbidden(const QJsonValue &value, const QString &where)
{
    if (value.isArray()) {
        for (const QJsonValue &v : value.toArray())
            expectNothingForbidden(v, where);
        return;
    }
    // Strings, numbers and booleans are leaves and carry no keys to check.
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = it.key();
        SCOPED_TRACE(where.toStdString() + " " + key.toStdString());
        EXPECT_FALSE(key == "/JS" || key == "/JavaScript" || key == "/AA" || key == "/OpenAction"
            || key == "/Encrypt" || key == "/EmbeddedFiles" || key == "/TR" || key == "/TR2");
        if (key == "/SMask") {
            EXPECT_EQ(it.value().toString(), "/None");
        }
        if (key == "/CA" || key == "/ca") {
            EXPECT_EQ(it.value().toDouble(), 1.0);
        }
        if (key == "/BM") {
            EXPECT_TRUE(
                it.value().toString() == "/Normal" || it.value().toString() == "/Compatible");
        }
        if (key == "/S") {
            EXPECT_NE(it.value().toString(), "/Transparency");
        }
        // The value is walked even when its key already failed, so nested breaches are reported as
        // well.
        expectNothingForbidden(it.value(), where);
    }
}

QString xmpDateOf(const QString &pdfDate)
{
    // D:YYYYMMDDHHmmSS+HH'mm' -> YYYY-MM-DDTHH:mm:SS+HH:mm
    static const QRegularExpression date(
        QStringLiteral(R"(^D:(\d{4})(\d\d)(\d\d)(\d\d)(\d\d)(\d\d)([+-])(\d\d)'(\d\d)'$)"));
    const QRegularExpressionMatch m = date.match(pdfDate);
    // A non-matching date gives a marked string instead of an empty one, so the comparison with
    // the XMP value fails and shows the bad input.
    if (!m.hasMatch())
        return QStringLiteral("malformed ") + pdfDate;
    // The nine captured groups fill %1 to %9 in order, which turns the PDF form into the XMP form.
    return QStringLiteral("%1-%2-%3T%4:%5:%6%7%8:%9")
        .arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4), m.captured(5),
            m.captured(6), m.captured(7), m.captured(8), m.captured(9));
}

void expectMetadataAgreeing(const PdfFile &pdf)
{
    const QJsonObject catalog = pdf.catalog();
    const QJsonValue metadata = catalog.value(QStringLiteral("/Metadata"));
    ASSERT_TRUE(pdf.isStream(metadata)) << "metadata stream";
    // The XMP stream is read as stored, so it must not be compressed.
    EXPECT_FALSE(pdf.dictionary(metadata).contains(QStringLiteral("/Filter")))
        << "metadata unfiltered";
    QXmlStreamReader xml(pdf.streamData(metadata));
    QMap<QString, QString> values;
    // path is the name of the most recently opened element. Text is added under that name, so
    // repeated elements with the same name have their texts joined.
    QString path;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement())
            path = xml.qualifiedName().toString();
        else if (xml.isCharacters() && !xml.isWhitespace())
            values[path] += xml.text().toString();
    }
    ASSERT_FALSE(xml.hasError()) << "XMP parses: " << xml.errorString().toStdString();
    EXPECT_EQ(values.value("pdfaid:part"), "1");
    EXPECT_EQ(values.value("pdfaid:conformance"), "B");
    const QJsonObject info = pdf.info();
    // Only one rdf:li is expected to carry text: the title. Any other text-bearing rdf:li would be
    // joined into this value and fail the comparison.
    EXPECT_EQ(values.value("rdf:li"), pdfText(info.value("/Title"))) << "title";
    EXPECT_FALSE(values.value("rdf:li").isEmpty());
    EXPECT_EQ(values.value("xmp:CreatorTool"), pdfText(info.value("/Creator")));
    EXPECT_EQ(values.value("pdf:Producer"), pdfText(info.value("/Producer")));
    EXPECT_EQ(values.value("xmp:CreateDate"), xmpDateOf(pdfText(info.value("/CreationDate"))));
    EXPECT_EQ(values.value("xmp:ModifyDate"), xmpDateOf(pdfText(info.value("/ModDate"))));
    EXPECT_EQ(pdfText(catalog.value("/Lang")), "it-IT");
    EXPECT_EQ(catalog.value("/ViewerPreferences").toObject().value("/DisplayDocTitle"), true);
    EXPECT_EQ(catalog.value("/MarkInfo").toObject().value("/Marked"), true);
}

void expectOutputIntent(const PdfFile &pdf)
{
    const QJsonArray intents = pdf.resolve(pdf.catalog().value("/OutputIntents")).toArray();
    // There must be exactly one output intent, and it must be the PDF/A one.
    ASSERT_EQ(intents.size(), 1);
    const QJsonObject intent = pdf.dictionary(intents.at(0));
    EXPECT_EQ(intent.value("/S").toString(), "/GTS_PDFA1");
    EXPECT_FALSE(pdfText(intent.value("/OutputConditionIdentifier")).isEmpty());
    const QJsonValue profile = intent.value("/DestOutputProfile");
    ASSERT_TRUE(pdf.isStream(profile));
    EXPECT_EQ(pdf.dictionary(profile).value("/N").toInt(), 3);
    const QByteArray icc = pdf.streamData(profile);
    ASSERT_GE(icc.size(), 128);
    // ICC header fields are read by offset: the signature at 36, the major version byte at 8, the
    // colour space at 16, and the big-endian total size in bytes 0 to 3. The stored size must
    // equal the stream's length.
    EXPECT_EQ(icc.mid(36, 4), "acsp");
    EXPECT_EQ(int(icc[8]), 2) << "ICC version 2";
    EXPECT_EQ(icc.mid(16, 4), "RGB ");
    EXPECT_EQ(
        qint64(quint8(icc[0])) << 24 | quint8(icc[1]) << 16 | quint8(icc[2]) << 8 | quint8(icc[3]),
        icc.size());
}

// Every font embedded, its widths the font program's, no code showing .notdef, every shown
// code in the ToUnicode map.
void expectFonts(const PdfFile &pdf)
{
    for (int page = 0; page < pdf.pages().size(); ++page) {
        // Fonts are read per page from the page's /Resources /Font dictionary.
        const QJsonObject fonts = pdf.dictionary(
            pdf.dictionary(pdf.dictionary(pdf.pages()[page]).value("/Resources")).value("/Font"));
        // Keyed by the resource name without its leading slash, the form in which shownTexts names
        // a font.
        QMap<QString, QMap<int, double>> widthsOf;
        for (auto it = fonts.begin(); it != fonts.end(); ++it) {
            SCOPED_TRACE("font " + it.key().toStdString());
            const QJsonObject type0 = pdf.dictionary(it.value());
            EXPECT_EQ(type0.value("/Subtype").toString(), "/Type0");
            EXPECT_EQ(type0.value("/Encoding").toString(), "/Identity-H");
            const QJsonObject cidFont
                = pdf.dictionary(pdf.resolve(type0.value("/DescendantFonts")).toArray().at(0));
            EXPECT_EQ(cidFont.value("/Subtype").toString(), "/CIDFontType2");
            const QJsonObject system = pdf.dictionary(cidFont.value("/CIDSystemInfo"));
            EXPECT_EQ(pdfText(system.value("/Registry")), "Adobe");
            EXPECT_EQ(pdfText(system.value("/Ordering")), "Identity");
            const QJsonObject descriptor = pdf.dictionary(cidFont.value("/FontDescriptor"));
            ASSERT_TRUE(pdf.isStream(descriptor.value("/FontFile2"))) << "embedded";
            ASSERT_TRUE(pdf.isStream(cidFont.value("/CIDToGIDMap")));
            ASSERT_TRUE(pdf.isStream(descriptor.value("/CIDSet"))) << "CIDSet of a subset";
            EXPECT_EQ(type0.value("/BaseFont"), cidFont.value("/BaseFont"));
            EXPECT_EQ(descriptor.value("/FontName"), cidFont.value("/BaseFont"));
            const QByteArray program = pdf.streamData(descriptor.value("/FontFile2"));
            const TrueTypeFont font(
                "embedded", std::vector<std::uint8_t>(program.begin(), program.end()));
            EXPECT_FALSE(font.table("fpgm") || font.table("prep") || font.table("cvt "))
                << "hinting dropped";
            // Capitals as high as the font says they are, in thousandths of an em.
            ASSERT_TRUE(font.os2() && font.os2()->capHeight > 0);
            EXPECT_NEAR(descriptor.value("/CapHeight").toDouble(),
                font.os2()->capHeight * 1000.0 / font.head().unitsPerEm, 0.001);
            const QByteArray map = pdf.streamData(cidFont.value("/CIDToGIDMap"));
            const QByteArray cidSet = pdf.streamData(descriptor.value("/CIDSet"));
            const QMap<int, QString> unicode = pdf.toUnicode(type0);
            // W: c [w1 w2 ...] groups.
            const QJsonArray w = pdf.resolve(cidFont.value("/W")).toArray();
            QMap<int, double> widths;
            // Only the "c [w1 w2 ...]" form is read, in pairs. For example, 10 [500 600] gives
            // code 10 width 500 and code 11 width 600.
            for (qsizetype i = 0; i + 1 < w.size(); i += 2) {
                const int first = w[i].toInt();
                const QJsonArray run = w[i + 1].toArray();
                for (qsizetype k = 0; k < run.size(); ++k)
                    widths.insert(first + int(k), run[k].toDouble());
            }
            for (auto cw = widths.begin(); cw != widths.end(); ++cw) {
                const int cid = cw.key();
                SCOPED_TRACE("code " + std::to_string(cid));
                ASSERT_LT(2 * cid + 1, map.size());
                // The CIDToGIDMap holds two big-endian bytes per code, so code 5 reads bytes 10
                // and 11.
                const int glyph = quint8(map[2 * cid]) << 8 | quint8(map[2 * cid + 1]);
                EXPECT_NE(glyph, 0) << ".notdef";
                ASSERT_LT(glyph, test::glyphCount(font));
                // A width is the glyph's advance scaled to thousandths of an em. For example, an
                // advance of 512 in a 1024-unit em gives 500.
                EXPECT_NEAR(cw.value(),
                    font.horizontalMetric(std::uint16_t(glyph)).advanceWidth * 1000.0
                        / font.head().unitsPerEm,
                    0.001);
                // The CIDSet is one bit per code, highest bit first. Code 10 is byte 1, mask 0x20.
                EXPECT_TRUE(quint8(cidSet.at(cid / 8)) & (0x80 >> (cid % 8))) << "in the CIDSet";
                EXPECT_TRUE(unicode.contains(cid)) << "in the ToUnicode map";
                // A glyph may have no outline only if its Unicode text is blank, as with a space.
                EXPECT_FALSE(font.glyphData(std::uint16_t(glyph)).empty()
                    && unicode.value(cid).trimmed().size() > 0)
                    << "a printing character has an outline";
            }
            widthsOf.insert(it.key().mid(1), widths);
        }
        // Every code shown on the page must have a width in the font it is shown with. A code
        // without one would fall back to a default width.
        for (const ShownText &shown : pdf.shownTexts(page))
            for (const int code : shown.codes)
                EXPECT_TRUE(widthsOf.value(shown.font).contains(code))
                    << "code " << code << " of font " << shown.font.toStdString() << " has a width";
    }
}

// The structure tree reaches every marked-content sequence once, and the parent tree agrees.
void expectStructureTree(const PdfFile &pdf)
{
    const QJsonObject root = pdf.dictionary(pdf.catalog().value("/StructTreeRoot"));
    ASSERT_EQ(root.value("/Type").toString(), "/StructTreeRoot");
    const QStringList pages = pdf.pages();
    QMap<QString, QMap<int, QString>> owners; // page -> mcid -> element
    // walk records which element owns each MCID on each page. A numeric kid is an MCID. A string
    // kid is a reference to a child element, which must point back to its parent through /P.
    std::function<void(const QJsonValue &, const QJsonValue &)> walk = [&](const QJsonValue &ref,
                                                                           const QJsonValue &page) {
        const QJsonObject element = pdf.dictionary(ref);
        // An element without /Pg inherits the page of its nearest ancestor that has one.
        const QJsonValue pg = element.contains("/Pg") ? element.value("/Pg") : page;
        const QJsonValue k = element.value("/K");
        const QJsonArray kids = k.isArray() ? k.toArray() : QJsonArray { k };
        for (const QJsonValue &kid : kids) {
            if (kid.isDouble()) {
                EXPECT_FALSE(owners[pg.toString()].contains(kid.toInt())) << "MCID reached twice";
                owners[pg.toString()].insert(kid.toInt(), ref.toString());
            } else if (kid.isString()) {
                EXPECT_EQ(pdf.dictionary(kid).value("/P").toString(), ref.toString())
                    << "parent link";
                walk(kid, pg);
            }
        }
    };
    walk(root.value("/K"), QJsonValue());
    const QJsonArray nums
        = pdf.resolve(root.value("/ParentTree")).toObject().value("/Nums").toArray();
    for (int page = 0; page < pages.size(); ++page) {
        // A page without /StructParents gets key -1, which matches no entry, so parents stays
        // empty and any text on that page fails the comparison below.
        const int key = pdf.dictionary(pages[page]).value("/StructParents").toInt(-1);
        QJsonArray parents;
        for (qsizetype i = 0; i + 1 < nums.size(); i += 2)
            if (nums[i].toInt() == key)
                parents = pdf.resolve(nums[i + 1]).toArray();
        for (const ShownText &shown : pdf.shownTexts(page)) {
            SCOPED_TRACE("page " + std::to_string(page) + " MCID " + std::to_string(shown.mcid));
            ASSERT_GE(shown.mcid, 0) << "text outside a marked-content sequence";
            EXPECT_TRUE(owners[pages[page]].contains(shown.mcid))
                << "text not in the structure tree";
            // The parent tree array is indexed by MCID and must name the same element that the
            // walk found.
            EXPECT_EQ(parents.at(shown.mcid).toString(), owners[pages[page]].value(shown.mcid));
        }
    }
}

// Annotations print as they show: Print set, Invisible, Hidden and NoView clear; an appearance
// has only the normal one; no form asks the viewer to redraw its fields.
void expectAnnotationsArchival(const PdfFile &pdf)
{
    // These are the PDF annotation flag bits Invisible, Hidden, Print and NoView.
    constexpr int kInvisible = 1, kHidden = 2, kPrint = 4, kNoView = 32;
    for (const QString &page : pdf.pages()) {
        for (const QJsonValue &reference :
            pdf.resolve(pdf.dictionary(page).value("/Annots")).toArray()) {
            SCOPED_TRACE("annotation " + reference.toString().toStdString());
            const QJsonObject annotation = pdf.dictionary(reference);
            ASSERT_TRUE(annotation.contains("/F")) << "flags";
            const int flags = annotation.value("/F").toInt();
            EXPECT_TRUE(flags & kPrint) << flags;
            EXPECT_FALSE(flags & (kInvisible | kHidden | kNoView)) << flags;
            if (annotation.contains("/AP")) {
                // Only a normal appearance is allowed; rollover and down appearances are not.
                EXPECT_EQ(pdf.dictionary(annotation.value("/AP")).keys(), QStringList { "/N" });
            }
        }
    }
    const QJsonObject form = pdf.dictionary(pdf.catalog().value("/AcroForm"));
    // A missing form dictionary yields an undefined value, which passes.
    EXPECT_NE(form.value("/NeedAppearances"), QJsonValue(true));
}

// A file changed by appending (a signature): every update keeps the first /ID element, and a
// PDF 1.4 file's updates hold no stream, which that version's cross-reference tables and
// archival readers would not expect there.
void expectUpdatesArchival(const PdfFile &pdf)
{
    const QByteArray &bytes = pdf.bytes();
    // The first %%EOF ends the original file, and anything after it belongs to appended updates.
    const qsizetype firstEnd = bytes.indexOf("%%EOF");
    ASSERT_GE(firstEnd, 0);
    if (bytes.startsWith("%PDF-1.4")) {
        // The search for "stream" also catches "endstream" and any stream object in an update.
        EXPECT_EQ(bytes.indexOf("stream", firstEnd), -1) << "a stream in an update";
    }
    static const QRegularExpression firstId(QStringLiteral(R"(/ID\s*\[\s*<([0-9A-Fa-f]+)>)"));
    QStringList ids;
    // Collects the first element of every /ID array in the file, from each trailer, lowercased so
    // that hex case does not matter. They must all be one value. A file with no /ID at all gives
    // zero and fails.
    for (const QRegularExpressionMatch &m : firstId.globalMatch(QString::fromLatin1(bytes)))
        ids << m.captured(1).toLower();
    ids.removeDuplicates();
    EXPECT_EQ(ids.size(), 1) << "first /ID elements: " << ids.join(' ').toStdString();
}

} // namespace

void expectArchivalPdf(const QString &path)
{
    expectQpdfClean(path);
    const PdfFile pdf(path);
    expectExactOffsets(pdf, path);
    const QJsonValue id = pdf.trailer().value("/ID");
    ASSERT_TRUE(id.isArray()) << "document ID";
    EXPECT_EQ(id.toArray().size(), 2);
    // The first ID element, after a two-character prefix, is hex for 16 bytes, that is 32 hex
    // digits.
    EXPECT_EQ(QByteArray::fromHex(id.toArray().at(0).toString().mid(2).toLatin1()).size(), 16);
    EXPECT_FALSE(pdf.trailer().contains("/Encrypt"));
    expectMetadataAgreeing(pdf);
    expectOutputIntent(pdf);
    expectFonts(pdf);
    expectStructureTree(pdf);
    // Every object, keyed by its reference, is scanned for forbidden keys, not only those
    // reachable from pages.
    for (auto it = pdf.objects().begin(); it != pdf.objects().end(); ++it)
        expectNothingForbidden(it.value(), it.key());
    expectAnnotationsArchival(pdf);
    expectUpdatesArchival(pdf);
    for (const QString &page : pdf.pages()) {
        const QJsonObject object = pdf.dictionary(page);
        EXPECT_FALSE(object.contains("/Group")) << "no transparency group";
        const QJsonArray box = object.value("/MediaBox").toArray();
        for (const QJsonValue &v : box)
            EXPECT_LE(std::abs(v.toDouble()), 14400.0);
    }
    // Every number in a content stream stays within what PDF/A-1 allows.
    for (const QString &page : pdf.pages()) {
        // Each page's /Contents is read as a single stream.
        const QByteArray content = pdf.streamData(pdf.dictionary(page).value("/Contents"));
        // The lookbehind skips digits inside names and hex strings. In "/F1 12 Tf" only 12
        // matches, and in "<0041>" nothing does.
        static const QRegularExpression numberPattern(QStringLiteral(R"((?<![\w<])-?\d+(\.\d+)?)"));
        for (const QRegularExpressionMatch &m :
            numberPattern.globalMatch(QString::fromLatin1(content)))
            EXPECT_LE(std::abs(m.captured(0).toDouble()), 32767.0) << m.captured(0).toStdString();
    }
}

} // namespace monit12::pdftest
