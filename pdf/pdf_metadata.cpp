#include "pdf/pdf_metadata.h"

#include "encoding/utf8.h"
#include "pdf/pdf_syntax.h"

#include <cstdio>
#include <ctime>

namespace monit12::pdf {

namespace {

// The time in UTC through a format taking year, month, day, hour, minute and second.
std::string utcDate(std::int64_t time, const char *format)
{
    const std::time_t t = std::time_t(time);
    std::tm parts {};
    gmtime_r(&t, &parts);
    char text[64];
    std::snprintf(text, sizeof text, format, parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
        parts.tm_hour, parts.tm_min, parts.tm_sec);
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
