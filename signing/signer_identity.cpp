/*
 * Builds the name shown for a signer from a certificate's subject. It takes the first common name,
 * or the whole subject on one line when there is none, then adds in parentheses a fiscal code from
 * the subject's serialNumber when that text has the code's shape. The helpers read single subject
 * entries as UTF-8 and check the shape character by character.
 */
#include "signing/signer_identity.h"

#include <openssl/bio.h>
#include <openssl/objects.h>

#include <cctype>
#include <memory>

namespace monit12 {

namespace {

std::string subjectEntry(X509_NAME *subject, int nid)
{
    // Only the first entry of that kind counts, since the search starts after -1. A missing entry,
    // or one that cannot be turned into UTF-8, gives an empty string.
    const int index = X509_NAME_get_index_by_NID(subject, nid, -1);
    if (index < 0)
        return {};
    unsigned char *utf8 = nullptr;
    const int length
        = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index)));
    if (length < 0)
        return {};
    std::string text(reinterpret_cast<char *>(utf8), size_t(length));
    OPENSSL_free(utf8);
    return text;
}

std::string wholeSubject(X509_NAME *subject)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new(BIO_s_mem()), BIO_free);
    // Clearing ASN1_STRFLGS_ESC_MSB leaves bytes above 0x7F unescaped, so accented names come out
    // as UTF-8 rather than as escapes.
    X509_NAME_print_ex(out.get(), subject, 0, XN_FLAG_ONELINE & ~ASN1_STRFLGS_ESC_MSB);
    char *data = nullptr;
    const long length = BIO_get_mem_data(out.get(), &data);
    return std::string(data, size_t(length));
}

// Six letters, two digits, a letter, two digits, a letter, three digits, a letter; the
// digits of a code given again to tell twins apart may be letters (LMNPQRSTUV).
bool hasFiscalCodeShape(const std::string &code)
{
    static constexpr char kShape[] = "AAAAAA99A99A999A";
    if (code.size() != 16)
        return false;
    for (size_t i = 0; i < code.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(code[i]);
        // Only ASCII capitals count as letters, whatever the locale says.
        const bool letter = std::isupper(c) && c < 0x80;
        const bool digit = std::isdigit(c)
            || (letter && std::string_view("LMNPQRSTUV").find(char(c)) != std::string_view::npos);
        if (kShape[i] == 'A' ? !letter : !digit)
            return false;
    }
    return true;
}

} // namespace

std::string fiscalCodeOf(const std::string &serialNumber)
{
    static constexpr std::string_view kPrefix = "TINIT-";
    // The prefix is optional: "TINIT-RSSMRA80A01H501U" and "RSSMRA80A01H501U" both leave the same
    // 16 characters to check.
    const std::string code
        = serialNumber.starts_with(kPrefix) ? serialNumber.substr(kPrefix.size()) : serialNumber;
    return hasFiscalCodeShape(code) ? code : std::string();
}

std::string signerName(X509 *certificate)
{
    X509_NAME *subject = X509_get_subject_name(certificate);
    std::string name = subjectEntry(subject, NID_commonName);
    if (name.empty())
        name = wholeSubject(subject);
    const std::string code = fiscalCodeOf(subjectEntry(subject, NID_serialNumber));
    return code.empty() ? name : name + " (" + code + ')';
}

} // namespace monit12
