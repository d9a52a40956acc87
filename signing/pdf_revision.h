// A PDF's latest revision as the update that signs it needs it: read with qpdf from the bytes
// in memory, refusing a file that is not a PDF, is damaged or is encrypted.
#pragma once

#include <qpdf/QPDF.hh>

#include <string>
#include <string_view>

namespace monit12 {

class PdfRevision
{
public:
    // Throws SigningError. `pdf` must outlive this object: its bytes are read in place.
    explicit PdfRevision(std::string_view pdf);

    QPDF &document() { return m_document; }
    // Where the last cross-reference section starts, and whether it is a stream.
    long long startXref() const { return m_startXref; }
    bool xrefIsStream() const { return m_xrefIsStream; }
    // The trailer's /Size: the first free object number.
    int size() const { return m_size; }

    // The document's first page, found by walking the page tree.
    QPDFObjectHandle firstPage();

    // Throws SigningError when qpdf warned about what has been read so far.
    void checkIntact();

private:
    QPDF m_document;
    long long m_startXref = 0;
    bool m_xrefIsStream = false;
    int m_size = 0;
};

// "the PDF is damaged: <reason>"
[[noreturn]] void throwDamaged(const std::string &reason);

} // namespace monit12
