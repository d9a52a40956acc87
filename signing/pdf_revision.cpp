/*
 * Loads a PDF's bytes with qpdf in strict mode and records what an incremental update must link
 * to: the last startxref offset, whether that cross-reference is a stream, and the trailer's
 * /Size. Files lacking a header, needing recovery, encrypted or raising any qpdf warning are
 * refused with SigningError.
 */
#include "signing/pdf_revision.h"

#include "signing/signing_error.h"

#include <qpdf/QPDFExc.hh>

#include <charconv>
#include <cstring>

namespace monit12 {

namespace {

// Readers look for the header in the first kilobyte.
constexpr std::size_t kHeaderWindow = 1024;
// The last "startxref" lies within the file's last kilobyte in any file a writer made.
constexpr std::size_t kTailWindow = 1024;
// Deeper page trees than this are loops.
constexpr int kDeepestPageTree = 64;

bool isPdf(std::string_view pdf)
{
    return pdf.substr(0, kHeaderWindow).find("%PDF-") != std::string_view::npos;
}

long long lastStartXref(std::string_view pdf)
{
    const std::size_t tail = pdf.size() > kTailWindow ? pdf.size() - kTailWindow : 0;
    const std::size_t keyword = pdf.rfind("startxref");
    // Example: in a 5000-byte file the last startxref must start at offset 3976 or later; an
    // earlier last occurrence counts as damage.
    if (keyword == std::string_view::npos || keyword < tail)
        throwDamaged("it has no startxref at its end");
    std::size_t at = keyword + std::strlen("startxref");
    while (at < pdf.size() && std::strchr(" \t\r\n", pdf[at]))
        ++at;
    long long offset = -1;
    const auto [end, error] = std::from_chars(pdf.data() + at, pdf.data() + pdf.size(), offset);
    // from_chars stops at the first non-digit, so only the number is read; it must point inside
    // the file.
    if (error != std::errc() || offset < 0 || std::size_t(offset) >= pdf.size())
        throwDamaged("its startxref is no offset in the file");
    return offset;
}

} // namespace

void throwDamaged(const std::string &reason)
{
    throw SigningError("the PDF is damaged: " + reason);
}

PdfRevision::PdfRevision(std::string_view pdf)
{
    if (!isPdf(pdf))
        throw SigningError("the file is not a PDF");
    m_document.setSuppressWarnings(true);
    // Without recovery a broken cross-reference throws instead of being rebuilt; suppressed
    // warnings are still recorded for checkIntact.
    m_document.setAttemptRecovery(false);
    try {
        m_document.processMemoryFile("the PDF", pdf.data(), pdf.size());
    } catch (const QPDFExc &error) {
        if (error.getErrorCode() == qpdf_e_password)
            throw SigningError("the PDF is encrypted");
        throwDamaged(error.getMessageDetail());
    } catch (const std::exception &error) {
        throwDamaged(error.what());
    }
    if (m_document.isEncrypted())
        throw SigningError("the PDF is encrypted");
    m_startXref = lastStartXref(pdf);
    // A classic table begins with the keyword xref; anything else at that offset is taken to be a
    // cross-reference stream.
    m_xrefIsStream = pdf.substr(std::size_t(m_startXref), 4) != "xref";
    QPDFObjectHandle size = m_document.getTrailer().getKey("/Size");
    if (!size.isInteger() || size.getIntValue() < 1 || size.getIntValue() > 8388607)
        throwDamaged("its trailer has no valid /Size");
    m_size = size.getIntValueAsInt();
    checkIntact();
}

QPDFObjectHandle PdfRevision::firstPage()
{
    QPDFObjectHandle node = m_document.getRoot().getKey("/Pages");
    for (int depth = 0; depth < kDeepestPageTree; ++depth) {
        if (!node.isDictionary())
            throwDamaged("its page tree is broken");
        QPDFObjectHandle kids = node.getKey("/Kids");
        // The first node without a /Kids array is taken as the page; each step follows only the
        // first kid.
        if (!kids.isArray())
            return node;
        if (kids.getArrayNItems() == 0)
            throwDamaged("its page tree has no page");
        node = kids.getArrayItem(0);
    }
    throwDamaged("its page tree is too deep");
}

void PdfRevision::checkIntact()
{
    if (!m_document.anyWarnings())
        return;
    // Only the first recorded warning is reported; warnings from objects qpdf reads later, after
    // construction, count as well.
    const std::vector<QPDFExc> warnings = m_document.getWarnings();
    throwDamaged(warnings.front().getMessageDetail());
}

} // namespace monit12
