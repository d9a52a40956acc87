// Signed PDFs for the tests, made as a signer makes them but with the openssl command doing the
// signing: a one-page PDF with a text field, signatures appended as incremental updates, and
// the updates and tampering an attacker might add after them.
#pragma once

#include <array>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace monit12::test {

// A file of the test PKI that make-test-pki made for the build.
std::string pkiFile(const std::string &name);

using ByteRange = std::array<long long, 4>;

// An RFC 3161 token from the test timestamp authority among the signature's unsigned attributes.
enum class Timestamp {
    None,
    OfTheSignature,
    OfOtherBytes, // its imprint is not the signature value's
    Altered, // a byte of its time changed after the authority signed it
};

struct SignatureSpec
{
    SignatureSpec(std::string subFilter = "adbe.pkcs7.detached", std::string signer = "rsa2048")
        : subFilter(std::move(subFilter))
        , signer(std::move(signer))
    {
    }

    std::string subFilter;
    std::string signer; // a signer of the test PKI
    bool namesCertificate = true; // a CAdES signature's signing-certificate-v2 attribute
    // Written after the hex string, inside the unsigned gap.
    std::string extraInGap;
    // Changes the /ByteRange from the true one; the CMS signs the ranges written (as far as
    // the file reaches).
    std::function<void(ByteRange &)> declaredRange;
    // More entries of the form's dictionary, written with this signature's field.
    std::string formEntries;
    Timestamp timestamp = Timestamp::None;
    std::time_t timestampTime = 0; // 0: now
};

class SignedPdfBuilder
{
public:
    SignedPdfBuilder();

    void sign(const SignatureSpec &spec = {});
    // An update that gives object `number` this body.
    void replaceObject(int number, const std::string &body);
    // Updates after signing.
    void replacePageContents();
    void addOverlayContents();
    void addTextAnnotation();
    void changeTextField();
    // Changes how the text field shows its value, not the value.
    void changeFieldAppearance();
    // Changes the stamp the page draws (a form XObject).
    void changeStamp();
    // Changes a byte of the page's text, inside the first signed range.
    void flipSignedByte();

    const std::string &bytes() const { return m_bytes; }

private:
    struct Object
    {
        int number;
        std::string body;
    };
    void appendUpdate(const std::vector<Object> &objects);
    std::string page() const;
    std::string acroForm(const std::string &moreEntries = {}) const;
    int newNumber() { return m_size++; }

    std::string m_bytes;
    int m_size = 0; // the next free object number
    size_t m_lastXref = 0;
    std::string m_contents = "4 0 R";
    std::vector<std::string> m_annotations = { "6 0 R" };
    std::vector<std::string> m_fields = { "6 0 R" };
    int m_signatures = 0;
};

} // namespace monit12::test
