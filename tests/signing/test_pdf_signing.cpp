// Signing PDF files, each result checked by tools that share no code with ours: qpdf for the
// structure, openssl for the CMS, poppler's pdfsig (over NSS) as a PDF reader would.
#include "signing/key_source.h"
#include "signing/pdf_signing.h"
#include "signing/signing_error.h"
#include "tests/data/table_rows.h"
#include "tests/data/temp_dir.h"
#include "tests/pdf/archival_checklist.h"
#include "tests/signing/signing_test_support.h"

#include <openssl/cms.h>
#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <regex>

namespace monit12 {
namespace {

using test::pkiFile;
using test::PrintTo;

// Opens the named PKCS#12 from the test PKI with the shared password, leaving the other three
// key-source fields empty. It signs at the current time, with the TSA URL if one is given (empty
// means no timestamp), and returns the whole signed file.
std::string signWith(const std::string &pdf, const std::string &p12, const std::string &tsa = {})
{
    const auto key = openSigningKey({ pkiFile(p12 + ".p12"), {}, {}, {} }, test::p12Password());
    return signPdf(pdf, *key, { std::time(nullptr), tsa });
}

struct CmsDeleter
{
    // Lets unique_ptr free the parsed CMS on every path, including an ASSERT's early return.
    void operator()(CMS_ContentInfo *cms) const { CMS_ContentInfo_free(cms); }
};
using CmsHeld = std::unique_ptr<CMS_ContentInfo, CmsDeleter>;

CmsHeld parsedCms(const std::string &der)
{
    // d2i advances the cursor it is given, so a local copy is passed and `der` stays untouched; a
    // parse failure yields null, which the callers assert against.
    const unsigned char *cursor = reinterpret_cast<const unsigned char *>(der.data());
    return CmsHeld(d2i_CMS_ContentInfo(nullptr, &cursor, long(der.size())));
}

CMS_SignerInfo *onlySigner(CMS_ContentInfo *cms)
{
    STACK_OF(CMS_SignerInfo) *signers = CMS_get0_SignerInfos(cms);
    // Null unless the CMS holds exactly one SignerInfo, so callers checking attributes also check
    // that count.
    return sk_CMS_SignerInfo_num(signers) == 1 ? sk_CMS_SignerInfo_value(signers, 0) : nullptr;
}

// The structure by qpdf, each of the `count` signatures by openssl, and the attributes.
void expectVerifiedByOpenSsl(const std::string &original, const std::string &pdf, std::size_t count)
{
    SCOPED_TRACE(std::to_string(count) + " signature(s)");
    const test::TempDir dir;
    const std::string path = dir.write("signed.pdf", pdf);
    // The signed file keeps the original bytes as its prefix, so the signatures made earlier still
    // cover the same ranges.
    EXPECT_EQ(pdf.compare(0, original.size(), original), 0) << "the original bytes kept";

    const test::ToolRun check = test::runProgram("qpdf", { "--check", path });
    // Both qpdf's exit status and the absence of any "WARNING" in its report are required.
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_EQ(check.out.find("WARNING"), std::string::npos) << check.out;

    const std::vector<test::EmbeddedSignature> signatures = test::embeddedSignatures(pdf);
    ASSERT_EQ(signatures.size(), count);
    for (std::size_t i = 0; i < signatures.size(); ++i) {
        SCOPED_TRACE("signature " + std::to_string(i + 1));
        // Each iteration overwrites the same two files with the next signature's CMS and covered
        // bytes.
        const std::string cms = dir.write("sig.der", signatures[i].cms);
        const std::string content = dir.write("content.bin", signatures[i].signedBytes);
        const test::ToolRun verify = test::runProgram("openssl",
            { "cms", "-verify", "-binary", "-inform", "DER", "-in", cms, "-content", content,
                "-CAfile", pkiFile("root.pem"), "-purpose", "any", "-out", "/dev/null" });
        EXPECT_EQ(verify.status, 0) << verify.err;

        const CmsHeld parsed = parsedCms(signatures[i].cms);
        ASSERT_TRUE(parsed);
        CMS_SignerInfo *signer = onlySigner(parsed.get());
        ASSERT_TRUE(signer);
        // The CMS must carry no signing-time attribute but must carry signing-certificate-v2; its
        // content is detached, since the signed bytes come from /ByteRange.
        EXPECT_LT(CMS_signed_get_attr_by_NID(signer, NID_pkcs9_signingTime, -1), 0)
            << "no signing-time";
        EXPECT_GE(CMS_signed_get_attr_by_NID(signer, NID_id_smime_aa_signingCertificateV2, -1), 0)
            << "signing-certificate-v2";
        EXPECT_TRUE(CMS_is_detached(parsed.get()));
    }
}

// A PDF reader's view: each of the `count` signatures valid, by a trusted certificate.
void expectTrustedByPdfsig(const std::string &pdf, std::size_t count)
{
    SCOPED_TRACE(std::to_string(count) + " signature(s)");
    const test::TempDir dir;
    const std::string path = dir.write("signed.pdf", pdf);
    // pdfsig's -no-ocsp makes poppler 22.12 report "Unknown issue" even for its own
    // signatures; the test certificates name no OCSP responder, so none is asked.
    const test::ToolRun pdfsig
        = test::runProgram("pdfsig", { "-nssdir", test::nssDatabase(), path });
    EXPECT_EQ(pdfsig.status, 0) << pdfsig.err;
    std::size_t valid = 0, trusted = 0;
    // Counts the matches by restarting the search one byte past each one found; `valid` and
    // `trusted` must both equal the number of signatures.
    for (std::size_t at = 0; (at = pdfsig.out.find("Signature is Valid.", at)) != std::string::npos;
         ++at)
        ++valid;
    for (std::size_t at = 0;
         (at = pdfsig.out.find("Certificate is Trusted.", at)) != std::string::npos; ++at)
        ++trusted;
    EXPECT_EQ(valid, count) << pdfsig.out;
    EXPECT_EQ(trusted, count) << pdfsig.out;
    EXPECT_NE(pdfsig.out.find("Signature Type: ETSI.CAdES.detached"), std::string::npos);
    EXPECT_NE(pdfsig.out.find("Total document signed"), std::string::npos) << pdfsig.out;
}

void expectSignedFile(const std::string &original, const std::string &pdf, std::size_t count)
{
    // openssl and qpdf check the bytes and structure; pdfsig checks trust as a PDF reader would.
    expectVerifiedByOpenSsl(original, pdf, count);
    expectTrustedByPdfsig(pdf, count);
}

struct SignersRow
{
    std::string name;
    std::vector<std::string> keys; // in the order they sign
};

class SignedThreeTimes : public testing::TestWithParam<SignersRow>
{
};

// Three signers in turn, each key type once first. Each signs once: poppler 22.12's pdfsig
// reports "Unknown issue" for a second signature by the same RSA or P-256 certificate in a
// file, also when `openssl cms -sign` made it, while openssl verifies it (SameKeyTwice).
TEST_P(SignedThreeTimes, EverySignatureVerifies)
{
    // Each round signs the previous output and checks the file against it with n signatures, so
    // every earlier signature is re-checked after each update.
    std::string pdf = test::statementPdf();
    for (std::size_t n = 1; n <= GetParam().keys.size(); ++n) {
        const std::string previous = pdf;
        pdf = signWith(previous, GetParam().keys[n - 1]);
        expectSignedFile(previous, pdf, n);
    }
    // The third signature's field is named Signature3, after the two fields the earlier rounds
    // added.
    EXPECT_NE(pdf.find("/T (Signature3)"), std::string::npos) << "a field name of its own";
}

INSTANTIATE_TEST_SUITE_P(Rows, SignedThreeTimes,
    testing::Values(SignersRow { "Rsa2048First", { "rsa2048", "p256", "p384" } },
        SignersRow { "P256First", { "p256", "p384", "rsa2048" } },
        SignersRow { "P384First", { "p384", "rsa2048", "p256" } }),
    test::rowName<SignersRow>);

// One signer signing again: every signature still verifies.
TEST(PdfSigning, SameKeyTwice)
{
    // Only openssl checks this file, since pdfsig would misreport the second signature by the same
    // certificate.
    const std::string once = signWith(test::statementPdf(), "p256");
    expectVerifiedByOpenSsl(once, signWith(once, "p256"), 2);
}

TEST(PdfSigning, SignedStatementStaysArchival)
{
    const test::TempDir dir;
    // Two signatures by different key types, then the archival checklist run on the file written
    // to disk.
    const std::string signedTwice = signWith(signWith(test::statementPdf(), "p256"), "rsa2048");
    pdftest::expectArchivalPdf(QString::fromStdString(dir.write("signed.pdf", signedTwice)));
}

// Object streams and cross-reference streams: the update's cross-reference is a stream too.
TEST(PdfSigning, FileWithObjectStreams)
{
    const test::TempDir dir;
    const std::string plain = dir.write("plain.pdf", test::statementPdf());
    const std::string packed = dir.path("packed.pdf");
    // qpdf repacks the statement into object streams with a cross-reference stream before it is
    // signed.
    ASSERT_EQ(test::runProgram("qpdf", { "--object-streams=generate", plain, packed }).status, 0);
    const std::string original = test::readBytes(packed);
    const std::string once = signWith(original, "p384");
    expectSignedFile(original, once, 1);
    // The search starts at the end of the original, so only a cross-reference stream in the
    // appended update counts.
    EXPECT_NE(once.find("/Type /XRef", original.size()), std::string::npos);
    expectSignedFile(once, signWith(once, "rsa2048"), 2);
}

// A file a writer ended without a newline gets one before the update.
TEST(PdfSigning, FileWithoutFinalNewline)
{
    std::string original = test::statementPdf();
    // The statement must end with a newline, so pop_back removes exactly that byte; the signer
    // must then put a newline right after the original bytes.
    ASSERT_EQ(original.back(), '\n');
    original.pop_back();
    const std::string pdf = signWith(original, "p256");
    EXPECT_EQ(pdf.substr(original.size(), 1), "\n");
    expectSignedFile(original, pdf, 1);
}

// A one-page PDF of the objects given (numbered from 1), with a classic cross-reference table.
std::string smallPdf(const std::vector<std::string> &objects)
{
    // A header, then a comment line of high bytes, then each object at a recorded offset. Object 1
    // is /Root, so objects[0] must be the catalog.
    std::string pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    // Entry 0 is the free-list head; /Size counts it too, so three objects give /Size 4.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        // Each entry is 10 digits, a space, 5 digits, a space, 'n', a space and a newline, which
        // is 20 bytes; the 21st byte holds snprintf's terminating null.
        char line[21];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    return pdf + "trailer\n<< /Size " + std::to_string(objects.size() + 1)
        + " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
}

struct FormRow
{
    std::string name;
    std::vector<std::string> objects;
    std::vector<std::string> rewritten; // objects the update must hold, as written
};

class ExistingForm : public testing::TestWithParam<FormRow>
{
};

// The widget joins the fields and annotations already there, wherever they are kept.
TEST_P(ExistingForm, KeepsItsFields)
{
    // The file's existing form holds a text field already named Signature1, so the new signature
    // field must take another name.
    const std::string original = smallPdf(GetParam().objects);
    const std::string pdf = signWith(original, "p256");
    expectVerifiedByOpenSsl(original, pdf, 1);
    // After the signature dictionary, whose /Contents would flood a failure's message.
    const std::string update = pdf.substr(pdf.find("endobj", original.size()));
    for (const std::string &object : GetParam().rewritten)
        EXPECT_NE(update.find(object), std::string::npos) << object << "\nin:\n" << update;
    EXPECT_NE(update.find("/T (Signature2)"), std::string::npos) << "Signature1 is taken";
    // The update must not carry /NeedAppearances, even where the original form set it.
    EXPECT_EQ(update.find("NeedAppearances"), std::string::npos);
}

const std::string kPages = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
const std::string kTextField
    = "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Signature1) /Rect [0 0 9 9] /F 4 /P 3 0 R >>";

// ArraysAndFormOfTheirOwn: the indirect /Annots array 4 and the form 5 are rewritten with 8 0 R
// added, and the form gains /SigFlags 3. DirectArraysAndForm: the page 3 and the catalog 1 are
// rewritten, because the arrays live inside them. OneArrayForAnnotationsAndFields: array 4, which
// serves as both /Annots and /Fields, gains the widget once, and object 1 follows it directly.
INSTANTIATE_TEST_SUITE_P(Rows, ExistingForm,
    testing::Values(FormRow { "ArraysAndFormOfTheirOwn",
                        { "<< /Type /Catalog /Pages 2 0 R /AcroForm 5 0 R >>", kPages,
                            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 99 99] /Annots 4 0 R >>",
                            "[6 0 R]", "<< /Fields [6 0 R] /NeedAppearances true >>", kTextField },
                        { "4 0 obj\n[6 0 R 8 0 R]\nendobj",
                            "5 0 obj\n<< /Fields [6 0 R 8 0 R] /SigFlags 3 >>\nendobj" } },
        FormRow { "DirectArraysAndForm",
            { "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] /DA (/Helv 0 Tf) >> >>",
                kPages, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 99 99] /Annots [4 0 R] >>",
                "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Signature1) /Rect [0 0 9 9] /F 4 "
                "/P 3 0 R >>" },
            { "3 0 obj\n<< /Annots [4 0 R 6 0 R] /MediaBox [ 0 0 99 99 ] /Parent 2 0 R /Type "
              "/Page >>",
                "1 0 obj\n<< /AcroForm << /DA (/Helv 0 Tf) /Fields [4 0 R 6 0 R] /SigFlags 3 >> "
                "/Pages 2 0 R /Type /Catalog >>" } },
        FormRow { "OneArrayForAnnotationsAndFields",
            { "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields 4 0 R >> >>", kPages,
                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 99 99] /Annots 4 0 R >>", "[5 0 R]",
                "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Signature1) /Rect [0 0 9 9] /F 4 "
                "/P 3 0 R >>" },
            { "4 0 obj\n[5 0 R 7 0 R]\nendobj\n1 0 obj" } }),
    test::rowName<FormRow>);

struct CertifiedRow
{
    std::string name;
    // True where signing this file must succeed, false where it must throw the certified-file
    // error.
    int permission; // DocMDP's /P
    bool signable;
};

class CertifiedPdf : public testing::TestWithParam<CertifiedRow>
{
};

// A certified file forbids signatures only when it forbids every change.
TEST_P(CertifiedPdf, SignedOnlyWhereItsPermissionAllows)
{
    // The catalog's /Perms /DocMDP points at a signature dictionary whose DocMDP reference carries
    // the row's /P. Only /P 1 must be refused.
    const std::string pdf
        = smallPdf({ "<< /Type /Catalog /Pages 2 0 R /Perms << /DocMDP 4 0 R >> >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 99 99] >>",
            "<< /Type /Sig /Reference [<< /Type /SigRef /TransformMethod /DocMDP /TransformParams "
            "<< /Type /TransformParams /P "
                + std::to_string(GetParam().permission) + " /V /1.2 >> >>] >>" });
    // A successful signing must be verified and belong to a signable row. A SigningError must
    // belong to a row that is not signable and must carry exactly this message.
    try {
        expectVerifiedByOpenSsl(pdf, signWith(pdf, "p256"), 1);
        EXPECT_TRUE(GetParam().signable) << "signed";
    } catch (const SigningError &error) {
        EXPECT_FALSE(GetParam().signable) << error.what();
        EXPECT_STREQ(error.what(), "the PDF is certified against any change, a signature included");
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CertifiedPdf,
    testing::Values(CertifiedRow { "NoChanges", 1, false },
        CertifiedRow { "FormFillingAndSigning", 2, true },
        CertifiedRow { "AnnotationsToo", 3, true }),
    test::rowName<CertifiedRow>);

// A key whose signatures are far longer than its certificate's key allows.
class LongWindedKey : public SigningKey
{
public:
    // Takes the certificate and chain from the real p256 key, but signDigest returns 9000 bytes of
    // 'x'. The CMS built around it is far larger than a P-256 signature, so signPdf must refuse it
    // rather than write the file.
    LongWindedKey()
        : m_key(openSigningKey({ pkiFile("p256.p12"), {}, {}, {} }, test::p12Password()))
    {
    }
    X509 *certificate() const override { return m_key->certificate(); }
    const Certificates &chain() const override { return m_key->chain(); }
    std::string signDigest(const std::string &) override { return std::string(9000, 'x'); }

private:
    std::unique_ptr<SigningKey> m_key;
};

TEST(PdfSigning, SignatureLargerThanItsRoomIsRefused)
{
    LongWindedKey key;
    try {
        signPdf(test::statementPdf(), key, { std::time(nullptr), {} });
        ADD_FAILURE() << "signed";
    } catch (const SigningError &error) {
        // Only the wording is fixed; the sizes vary, so any digits are accepted.
        EXPECT_TRUE(std::regex_match(error.what(),
            std::regex("the signature takes [0-9]+ bytes, more than the [0-9]+ reserved for it")))
            << error.what();
    }
}

TEST(PdfSigning, TimestampedByTheServer)
{
    const test::TimestampServer server("grant");
    const std::string pdf = signWith(test::statementPdf(), "p256", server.url());
    expectSignedFile(test::statementPdf(), pdf, 1);

    // The timestamp token is read from the CMS itself and checked apart from the PDF.
    const CmsHeld cms = parsedCms(test::embeddedSignatures(pdf).front().cms);
    CMS_SignerInfo *signer = onlySigner(cms.get());
    ASSERT_TRUE(signer);
    const int at = CMS_unsigned_get_attr_by_NID(signer, NID_id_smime_aa_timeStampToken, -1);
    ASSERT_GE(at, 0) << "the timestamp token attribute";
    // The attribute's first value is a SEQUENCE holding the token's DER, which is copied out for
    // openssl.
    const ASN1_TYPE *value = X509_ATTRIBUTE_get0_type(CMS_unsigned_get_attr(signer, at), 0);
    ASSERT_TRUE(value && value->type == V_ASN1_SEQUENCE);
    const std::string token(reinterpret_cast<const char *>(value->value.sequence->data),
        std::size_t(value->value.sequence->length));
    const ASN1_OCTET_STRING *signature = CMS_SignerInfo_get0_signature(signer);
    // The token's imprint is the SHA-256 of the signature value, 32 bytes, which become 64 hex
    // digits below.
    unsigned char digest[32];
    EVP_Digest(
        signature->data, std::size_t(signature->length), digest, nullptr, EVP_sha256(), nullptr);
    std::string digestHex;
    for (const unsigned char byte : digest) {
        // Two hex digits and snprintf's terminating null.
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        digestHex += pair;
    }
    const test::TempDir dir;
    const test::ToolRun verify = test::runProgram("openssl",
        { "ts", "-verify", "-digest", digestHex, "-in", dir.write("token.der", token), "-token_in",
            "-CAfile", pkiFile("root.pem"), "-untrusted", pkiFile("ca.pem") });
    EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
    EXPECT_NE(verify.out.find("Verification: OK"), std::string::npos) << verify.out;
}

struct RefusalRow
{
    std::string name;
    std::function<std::string()> pdf;
    // An empty mode means no TSA is used; any other mode is passed to TimestampServer.
    std::string tsaMode; // "closed": a port where nothing listens
    std::string message; // "URL" stands for the timestamp server's address
};

class SigningRefusal : public testing::TestWithParam<RefusalRow>
{
};

TEST_P(SigningRefusal, SaysWhy)
{
    const RefusalRow &row = GetParam();
    // Held until the test ends, so the server keeps answering while signWith runs.
    std::unique_ptr<test::TimestampServer> server;
    std::string url;
    if (row.tsaMode == "closed")
        url = "http://127.0.0.1:" + std::to_string(test::closedPort()) + "/";
    else if (!row.tsaMode.empty())
        url = (server = std::make_unique<test::TimestampServer>(row.tsaMode))->url();
    // The message is built with the actual address in place of "URL".
    const std::string message = std::regex_replace(row.message, std::regex("URL"), url);
    try {
        signWith(row.pdf(), "rsa2048", url);
        ADD_FAILURE() << "signed";
    } catch (const SigningError &error) {
        EXPECT_EQ(error.what(), message);
    }
}

std::string statement()
{
    return test::statementPdf();
}

std::string encrypted(const std::string &userPassword)
{
    // qpdf encrypts with AES-256 and the owner password "owner"; an empty user password lets
    // anyone open the file, yet it is still encrypted and must be refused.
    const test::TempDir dir;
    const std::string plain = dir.write("plain.pdf", test::statementPdf());
    const std::string locked = dir.path("locked.pdf");
    test::runProgram("qpdf", { "--encrypt", userPassword, "owner", "256", "--", plain, locked });
    return test::readBytes(locked);
}

std::string truncated()
{
    // The first half of the statement, which loses the trailer and startxref.
    return test::statementPdf().substr(0, test::statementPdf().size() / 2);
}

// The cross-reference table's entries overwritten.
std::string garbledXref()
{
    // Starts at the start of the last cross-reference table and overwrites the 170 bytes from 30
    // to 199 past it with 'z', inside the table's entries.
    std::string pdf = test::statementPdf();
    const std::size_t table = pdf.rfind("xref\n0 ");
    for (std::size_t i = table + 30; i < table + 200; ++i)
        pdf[i] = 'z';
    return pdf;
}

INSTANTIATE_TEST_SUITE_P(Rows, SigningRefusal,
    testing::Values(RefusalRow { "EncryptedOpenToAll", [] { return encrypted(""); }, "",
                        "the PDF is encrypted" },
        RefusalRow {
            "EncryptedWithPassword", [] { return encrypted("user"); }, "", "the PDF is encrypted" },
        RefusalRow { "Truncated", truncated, "", "the PDF is damaged: can't find startxref" },
        RefusalRow { "GarbledCrossReference", garbledXref, "",
            "the PDF is damaged: invalid xref entry (obj=258)" },
        RefusalRow { "NotAPdf",
            [] { return test::readBytes(MONIT12_SOURCE_DIR "/examples/KESTRAVO.TXT"); }, "",
            "the file is not a PDF" },
        RefusalRow { "Empty", [] { return std::string(); }, "", "the file is not a PDF" },
        RefusalRow { "TimestampServerUnreachable", statement, "closed",
            "the timestamp server URL could not be reached: Connection refused" },
        RefusalRow { "TimestampServerHttpError", statement, "http-error",
            "the timestamp server URL answered HTTP 500 timestamp service down" },
        RefusalRow { "TimestampServerRefusing", statement, "reject",
            "the timestamp server URL refused: rejection: request refused by test policy" }),
    test::rowName<RefusalRow>);

} // namespace
} // namespace monit12
