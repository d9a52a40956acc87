/*
 * Builds the Info dictionary and the XMP packet from one metadata record. Both dates come from the
 * same time through a UTC calendar computed here, so the two agree. The title goes once as a PDF
 * text string and once as escaped UTF-8.
 */
#include "pdf/pdf_metadata.h"

#include "encoding/utf8.h"
#include "pdf/pdf_syntax.h"

#include <cstdint>
#include <cstdio>

namespace monit12::pdf {

namespace {

// The time in UTC through a format taking year, month, day, hour, minute and second; the
// calendar is computed here (proleptic Gregorian) so that no C library time call is needed.
std::string utcDate(std::int64_t time, const char *format)
{
    // The C++ remainder keeps a negative time's sign, and adding a day brings it into 0..86399:
    // time -1 gives 86399 seconds on day -1.
    const std::int64_t secondsOfDay = ((time % 86400) + 86400) % 86400;
    const std::int64_t days = (time - secondsOfDay) / 86400;
    // Days since 1970-01-01 to a date, counting in 400-year eras that begin on March 1st.
    const std::int64_t shifted = days + 719468;
    // Floor division for negative day counts, so that dayOfEra stays within 0..146096 whatever the
    // sign.
    const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const std::int64_t dayOfEra = shifted - era * 146097;
    const std::int64_t yearOfEra
        = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    // Worked for time 0: dayOfEra 135080, yearOfEra 369, dayOfYear 306 and monthFromMarch 10 give
    // day 306 - 306 + 1 = 1.
    const int day = int(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    // Months count from March, so indices 10 and 11 are January and February. Those belong to the
    // next calendar year, hence the added one below: for time 0, year 369 + 1600 + 1 = 1970.
    const int month = int(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    const int year = int(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    char text[64];
    std::snprintf(text, sizeof text, format, year, month, day, int(secondsOfDay / 3600),
        int(secondsOfDay / 60 % 60), int(secondsOfDay % 60));
    return text;
}

std::string pdfDate(std::int64_t time)
{
    return utcDate(time, "D:%04d%02d%02d%02d%02d%02d+00'00'");
}

std::string xmpDate(std::int64_t time)
{
    return utcDate(time, "%04d-%02d-%02dT%02d:%02d:%02d+00:00");
}

// Escapes XML's markup characters byte by byte. No byte of a multibyte UTF-8 character is below
// 0x80, so those characters pass through whole.
std::string xmlText(const std::string &utf8)
{
    std::string out;
    for (const char c : utf8) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

std::string infoDictionary(const DocumentMetadata &metadata)
{
    const std::string date = pdfDate(metadata.time);
    return "<</Title " + textString(metadata.title) + " /Creator (" + metadata.creator
        + ") /Producer (" + metadata.producer + ") /CreationDate (" + date + ") /ModDate (" + date
        + ")>>";
}

std::string xmpPacket(const DocumentMetadata &metadata)
{
    // The XMP form of the date puts a colon in the offset. The title is turned into UTF-8 and
    // escaped, while creator and producer are escaped as given. The last block declares PDF/A part
    // 1, level B.
    const std::string date = xmpDate(metadata.time);
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
           "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
           "<dc:format>application/pdf</dc:format>\n"
           "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">"
        + xmlText(utf8FromUtf16(metadata.title))
        + "</rdf:li></rdf:Alt></dc:title>\n"
          "</rdf:Description>\n"
          "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
          "<xmp:CreatorTool>"
        + xmlText(metadata.creator) + "</xmp:CreatorTool>\n<xmp:CreateDate>" + date
        + "</xmp:CreateDate>\n<xmp:ModifyDate>" + date
        + "</xmp:ModifyDate>\n"
          "</rdf:Description>\n"
          "<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
          "<pdf:Producer>"
        + xmlText(metadata.producer)
        + "</pdf:Producer>\n"
          "</rdf:Description>\n"
          "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
          "<pdfaid:part>1</pdfaid:part>\n<pdfaid:conformance>B</pdfaid:conformance>\n"
          "</rdf:Description>\n"
          "</rdf:RDF>\n"
          "</x:xmpmeta>\n"
          "<?xpacket end=\"w\"?>";
}

} // namespace monit12::pdf
