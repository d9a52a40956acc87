/*
 * Builds signed PDFs byte by byte for the tests. The constructor writes a nine-object, one-page
 * file with a text field and a stamp. Each later call appends an incremental update whose
 * cross-reference section chains to the previous one through /Prev. The methods that rewrite
 * objects rely on the first revision's fixed numbers: 3 the page, 5 the form, 6 the text field, 8
 * the stamp and 9 the field's appearance. sign() writes a fixed-width /ByteRange placeholder and a
 * zero-filled /Contents, has the openssl command sign the ranged bytes, then pastes the hex CMS
 * over the zeros in place so no offset moves.
 */
#include "tests/signing/signed_pdf_fixtures.h"

#include "tests/data/temp_dir.h"
#include "tests/signing/timestamp_token_fixture.h"

#include <openssl/cms.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace monit12::test {

namespace {

// Room for the DER signature: the hex string holds 2 × 8192 = 16384 digits, and sign() throws if
// the CMS needs more.
constexpr size_t kContentsBytes = 8192;
// Wide enough for any four ten-digit numbers. sign() pads the real range with spaces to this
// 36-character width and overwrites it in place, so the file's length and every offset after it
// stay the same.
constexpr std::string_view kRangePlaceholder = "[0 0000000000 0000000000 0000000000]";

// /Length is the byte count of `data` alone, without the newlines around it.
std::string stream(const std::string &data)
{
    return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// Draws `text` with font F1, which the page's resources map to object 7.
std::string pageText(const std::string &text)
{
    return stream("BT /F1 18 Tf 72 770 Td (" + text + ") Tj ET");
}

// A stamp the page draws as a form XObject.
std::string stamp(const std::string &text)
{
    const std::string data = "BT /F1 10 Tf 400 40 Td (" + text + ") Tj ET";
    // The page's content draws this form as /X1, which the page's resources map to object 8;
    // changeStamp() replaces that object.
    return "<< /Type /XObject /Subtype /Form /BBox [0 0 595 842] /Resources << /Font << /F1 7 0 R"
           " >> >> /Length "
        + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// The widget takes its appearance from object 9, so its value /V and how it is drawn can be
// changed apart from each other.
std::string textField(const std::string &value)
{
    return "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Comune) /V (" + value
        + ") /F 4 /Rect [72 700 300 720] /P 3 0 R /AP << /N 9 0 R >> >>";
}

// How the text field shows its value.
std::string fieldAppearance(const std::string &value)
{
    const std::string data = "BT /F1 12 Tf 2 6 Td (" + value + ") Tj ET";
    return "<< /Type /XObject /Subtype /Form /BBox [0 0 228 20] /Resources << /Font << /F1 7 0 R"
           " >> >> /Length "
        + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// Space-separated references for /Fields and /Annots; an empty list gives an empty array "[]".
std::string joined(const std::vector<std::string> &items)
{
    std::string text;
    for (const std::string &item : items)
        text += (text.empty() ? "" : " ") + item;
    return text;
}

// A file that cannot be opened gives an empty string rather than an error.
std::string readFile(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Uppercase, two digits per byte, high nibble first: byte 0x3A becomes "3A".
std::string hex(const std::string &bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const unsigned char c : bytes) {
        text += kDigits[c >> 4];
        text += kDigits[c & 15];
    }
    return text;
}

// Any nonzero status from std::system, including a shell that could not start, throws with the
// command.
void run(const std::string &command)
{
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("failed: " + command);
}

// The signature with a timestamp token added to its signer's unsigned attributes.
std::string withTimestamp(const std::string &signature, const SignatureSpec &spec)
{
    // Parses the DER CMS and takes its first signer; the token normally imprints that signer's
    // signature value.
    const auto *p = reinterpret_cast<const unsigned char *>(signature.data());
    std::unique_ptr<CMS_ContentInfo, decltype(&CMS_ContentInfo_free)> cms(
        d2i_CMS_ContentInfo(nullptr, &p, long(signature.size())), CMS_ContentInfo_free);
    CMS_SignerInfo *signer = sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(cms.get()), 0);
    const ASN1_OCTET_STRING *value = CMS_SignerInfo_get0_signature(signer);
    const std::string stamped = spec.timestamp == Timestamp::OfOtherBytes
        ? std::string("other bytes")
        : std::string(reinterpret_cast<const char *>(ASN1_STRING_get0_data(value)),
            size_t(ASN1_STRING_length(value)));
    // For Altered, the changed byte is found after the token is made: 2 skips the tag and length
    // bytes and 3 more lands on the year's last digit, so 2026 reads 2027 and the authority's
    // signature no longer matches.
    std::string token
        = timestampToken(stamped, spec.timestampTime ? spec.timestampTime : std::time(nullptr));
    // The token's time is its only GeneralizedTime (tag 24, 15 characters): its certificates'
    // dates are UTCTime. Its year goes one up.
    if (spec.timestamp == Timestamp::Altered)
        ++token[token.find("\x18\x0f"
                           "20")
            + 2 + 3];
    // The token goes among the unsigned attributes, which the signer's signature does not cover,
    // so that signature stays valid.
    if (CMS_unsigned_add1_attr_by_NID(signer, NID_id_smime_aa_timeStampToken, V_ASN1_SEQUENCE,
            token.data(), int(token.size()))
        != 1)
        throw std::runtime_error("cannot add the timestamp");
    // i2d allocates `der`, which OPENSSL_free releases once it has been copied into `out`.
    unsigned char *der = nullptr;
    const int length = i2d_CMS_ContentInfo(cms.get(), &der);
    std::string out(reinterpret_cast<char *>(der), size_t(length));
    OPENSSL_free(der);
    return out;
}

// The detached CMS the openssl command makes over `bytes`.
std::string openSslSignature(const std::string &bytes, const SignatureSpec &spec)
{
    // The bytes go through a file because the command signs an -in path; -binary keeps line
    // endings untranslated, so the CMS covers the exact ranged bytes.
    const TempDir dir;
    const std::string in = dir.write("signed.bin", bytes);
    const std::string out = dir.path("signature.der");
    // -cades, which adds the signing-certificate-v2 attribute, is passed only for the
    // ETSI.CAdES.detached subfilter and only when the spec names the certificate.
    const std::string command = "openssl cms -sign -binary -outform DER -md sha256 -signer "
        + pkiFile(spec.signer + ".pem") + " -inkey " + pkiFile(spec.signer + ".key") + " -certfile "
        + pkiFile("chain.pem") + " -in " + in + " -out " + out
        + (spec.subFilter == "ETSI.CAdES.detached" && spec.namesCertificate ? " -cades" : "");
    run(command);
    // With a timestamp, the openssl output is parsed and re-encoded with the token added.
    return spec.timestamp == Timestamp::None ? readFile(out) : withTimestamp(readFile(out), spec);
}

} // namespace

std::string pkiFile(const std::string &name)
{
    return std::string(MONIT12_TEST_PKI_DIR) + '/' + name;
}

SignedPdfBuilder::SignedPdfBuilder()
{
    // Entry i of this list is written as object i + 1, so the references inside (2 0 R, 5 0 R, 7 0
    // R, 8 0 R, 9 0 R) depend on this order. page() and acroForm() read the members' initial
    // values, which list only field 6.
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R /AcroForm 5 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        page(),
        stream("BT /F1 18 Tf 72 770 Td (Prospetto di monitoraggio 2012) Tj ET /X1 Do"),
        acroForm(),
        textField("Prova"),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        stamp("Protocollo 1"),
        fieldAppearance("Prova"),
    };
    m_bytes = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    // offsets records where each "N 0 obj" starts, for the cross-reference table.
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(m_bytes.size());
        m_bytes += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    // Nine objects plus the free entry 0 give /Size 10, which is also the next number newNumber()
    // hands out.
    m_size = int(objects.size()) + 1;
    m_lastXref = m_bytes.size();
    m_bytes += "xref\n0 " + std::to_string(m_size) + "\n0000000000 65535 f \n";
    for (const size_t offset : offsets) {
        char entry[24];
        // Each entry is exactly 20 bytes, e.g. offset 15 gives "0000000015 00000 n \n"; the
        // 24-byte buffer leaves room for the terminating zero.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        m_bytes += entry;
    }
    m_bytes += "trailer\n<< /Size " + std::to_string(m_size) + " /Root 1 0 R >>\nstartxref\n"
        + std::to_string(m_lastXref) + "\n%%EOF\n";
}

// The page is rebuilt from m_contents and m_annotations, so any update that changes either must
// re-emit object 3.
std::string SignedPdfBuilder::page() const
{
    return "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842]"
           " /Resources << /Font << /F1 7 0 R >> /XObject << /X1 8 0 R >> >> /Contents "
        + m_contents + " /Annots [" + joined(m_annotations) + "] >>";
}

// /SigFlags 3 appears once a signature has been counted; moreEntries follow it directly and must
// bring their own leading space.
std::string SignedPdfBuilder::acroForm(const std::string &moreEntries) const
{
    return "<< /Fields [" + joined(m_fields) + "]" + (m_signatures ? " /SigFlags 3" : "")
        + moreEntries + " >>";
}

// Appends the bodies, then one single-entry subsection per object, sorted by number so the
// subsections ascend. /Size stays m_size, which newNumber() has already raised for any new object.
void SignedPdfBuilder::appendUpdate(const std::vector<Object> &objects)
{
    std::vector<std::pair<int, size_t>> offsets;
    for (const Object &object : objects) {
        offsets.emplace_back(object.number, m_bytes.size());
        m_bytes += std::to_string(object.number) + " 0 obj\n" + object.body + "\nendobj\n";
    }
    std::sort(offsets.begin(), offsets.end());
    const size_t xref = m_bytes.size();
    m_bytes += "xref\n";
    for (const auto &[number, offset] : offsets) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        m_bytes += std::to_string(number) + " 1\n" + entry;
    }
    m_bytes += "trailer\n<< /Size " + std::to_string(m_size) + " /Root 1 0 R /Prev "
        + std::to_string(m_lastXref) + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    m_lastXref = xref;
}

void SignedPdfBuilder::sign(const SignatureSpec &spec)
{
    // Both numbers are taken before appendUpdate writes the trailer, so its /Size covers them.
    const int dictionary = newNumber();
    const int field = newNumber();
    // Counted and listed before the update is built, so the re-emitted form and page already carry
    // the new field and the first signature gets /SigFlags. The first signature is named "Firma
    // 1".
    ++m_signatures;
    const std::string reference = std::to_string(field) + " 0 R";
    m_fields.push_back(reference);
    m_annotations.push_back(reference);
    const size_t updateStart = m_bytes.size();
    appendUpdate({
        { dictionary,
            "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /" + spec.subFilter
                + " /M (D:20261201120000Z) /ByteRange " + std::string(kRangePlaceholder)
                + " /Contents <" + std::string(2 * kContentsBytes, '0') + '>' + spec.extraInGap
                + " >>" },
        { field,
            "<< /Type /Annot /Subtype /Widget /FT /Sig /T (Firma " + std::to_string(m_signatures)
                + ") /V " + std::to_string(dictionary)
                + " 0 R /Rect [0 0 0 0] /F 132 /P 3 0 R >>" },
        { 5, acroForm(spec.formEntries) },
        { 3, page() },
    });
    // Both searches start at this update, so the placeholders of earlier signatures are not found
    // again.
    const size_t rangeAt = m_bytes.find(kRangePlaceholder, updateStart);
    // +10 lands on the '<' after "/Contents ", since "/Contents <" is 11 characters. The gap
    // therefore starts at the bracket and ends after the 16384 digits, the '>' and extraInGap.
    const size_t gapStart = m_bytes.find("/Contents <", updateStart) + 10;
    const size_t gapEnd = gapStart + 2 * kContentsBytes + 2 + spec.extraInGap.size();
    // E.g. gapStart 1200 in a file of 18000 bytes gives gapEnd 1200 + 16384 + 2 = 17586 and the
    // range [0 1200 17586 414].
    ByteRange range
        = { 0, (long long)gapStart, (long long)gapEnd, (long long)(m_bytes.size() - gapEnd) };
    if (spec.declaredRange)
        spec.declaredRange(range);
    std::string rangeText = "[" + std::to_string(range[0]) + ' ' + std::to_string(range[1]) + ' '
        + std::to_string(range[2]) + ' ' + std::to_string(range[3]) + ']';
    // Padding to the placeholder's width keeps the replacement the same length as the text it
    // overwrites.
    rangeText.resize(kRangePlaceholder.size(), ' ');
    m_bytes.replace(rangeAt, rangeText.size(), rangeText);
    // Clamps both start and length to the file, so a declared range that runs past the end signs
    // only the bytes that exist.
    auto part = [&](long long start, long long length) {
        const size_t from = std::min(size_t(start), m_bytes.size());
        return m_bytes.substr(from, std::min(size_t(length), m_bytes.size() - from));
    };
    // Signs the ranges as written, which differ from the true gap when declaredRange changed them.
    const std::string signature
        = hex(openSslSignature(part(range[0], range[1]) + part(range[2], range[3]), spec));
    if (signature.size() > 2 * kContentsBytes)
        throw std::runtime_error("the signature does not fit its room");
    // Written just after the '<'; the zeros the CMS does not fill stay as padding up to the '>'.
    m_bytes.replace(gapStart + 1, signature.size(), signature);
}

void SignedPdfBuilder::replaceObject(int number, const std::string &body)
{
    appendUpdate({ { number, body } });
}

void SignedPdfBuilder::replacePageContents()
{
    // The new stream gets a fresh number and the page is re-emitted to point at it, leaving the
    // signed object 4 in the file.
    const int contents = newNumber();
    m_contents = std::to_string(contents) + " 0 R";
    appendUpdate({ { contents, pageText("Prospetto falsificato") }, { 3, page() } });
}

void SignedPdfBuilder::addOverlayContents()
{
    const int overlay = newNumber();
    // An array of content streams, so the signed object 4 is still drawn with the overlay after
    // it.
    m_contents = "[4 0 R " + std::to_string(overlay) + " 0 R]";
    appendUpdate({ { overlay, pageText("Annullato") }, { 3, page() } });
}

void SignedPdfBuilder::addTextAnnotation()
{
    const int note = newNumber();
    // Appended after the references already listed, so the signature widgets stay on the page.
    m_annotations.push_back(std::to_string(note) + " 0 R");
    appendUpdate(
        { { note, "<< /Type /Annot /Subtype /Text /Rect [72 600 92 620] /Contents (nota) >>" },
            { 3, page() } });
}

void SignedPdfBuilder::changeTextField()
{
    // Only the widget's /V changes; its appearance stream, object 9, keeps showing the old value.
    replaceObject(6, textField("Altro"));
}

void SignedPdfBuilder::changeFieldAppearance()
{
    replaceObject(9, fieldAppearance("Altro"));
}

void SignedPdfBuilder::changeStamp()
{
    replaceObject(8, stamp("Protocollo 2"));
}

void SignedPdfBuilder::flipSignedByte()
{
    // The first match lies in object 4 of the first revision, before any signature's gap. Swapping
    // one byte for another keeps the length, so no offset moves.
    const size_t at = m_bytes.find("Prospetto di");
    m_bytes[at] = 'Q';
}

} // namespace monit12::test
