// The signatures of PDFs signed with the openssl command: intact ones, and the ways a file can
// be tampered with while still looking signed.
#include "signing/signature_verification.h"
#include "signing/signing_error.h"
#include "tests/data/table_rows.h"
#include "tests/signing/signed_pdf_fixtures.h"

#include <openssl/pem.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace monit12 {
namespace {

using test::PrintTo;
using test::SignatureSpec;
using test::SignedPdfBuilder;

// The signature kind most rows sign with; it also appears in each block's heading.
constexpr const char *kCades = "ETSI.CAdES.detached";
// The signer line reported when a SignatureSpec names no other key.
const std::string kRossi = "Mario Rossi (RSSMRA80A01H501U)";
// Three report lines that most rows share word for word.
const std::string kIntact = "bytes: intact";
const std::string kTrusted = "certificate: trusted";
const std::string kNothing = "after signing: nothing";
// 2040-01-01 00:00 UTC: every certificate of the test PKI has expired by then.
constexpr std::time_t kYear2040 = 2208988800;

// Loads each named PEM file of the test PKI, in order, as the trust roots the verifier is given. A
// file that cannot be opened throws runtime_error.
Certificates roots(const std::vector<std::string> &names)
{
    Certificates certificates;
    for (const std::string &name : names) {
        FILE *file = std::fopen(test::pkiFile(name).c_str(), "r");
        if (!file)
            throw std::runtime_error("no " + name);
        // emplace_back builds each element of Certificates from the X509 pointer that
        // PEM_read_X509 returns.
        certificates.emplace_back(PEM_read_X509(file, nullptr, nullptr, nullptr));
        // Only the first certificate in each file is read before the file is closed.
        std::fclose(file);
    }
    return certificates;
}

// Rebuilds the text signatureReportText prints for one signature: the heading, then six lines
// indented by two spaces. It uses the fixed claimed signing time and the absent timestamp that the
// builder's signatures carry unless a row asks for one.
std::string block(const std::string &head, const std::string &signer, const std::string &bytes,
    const std::string &certificate, const std::string &after)
{
    return head + "\n  signer: " + signer
        + "\n  signing time (claimed): 2026-12-01 12:00:00 UTC\n  timestamp: none\n  " + bytes
        + "\n  " + certificate + "\n  " + after + '\n';
}

// With no argument, this makes one CAdES signature by the default key over the builder's unsigned
// file.
std::string signedOnce(const SignatureSpec &spec = { kCades })
{
    SignedPdfBuilder pdf;
    pdf.sign(spec);
    return pdf.bytes();
}

// Signs once, then lets after alter the signed file, so whatever after does comes after the
// signature.
std::string signedThen(const std::function<void(SignedPdfBuilder &)> &after)
{
    SignedPdfBuilder pdf;
    pdf.sign({ kCades });
    after(pdf);
    return pdf.bytes();
}

// declared is handed the ByteRange the signature claims: the offset and length of the part before
// the gap, then of the part after it.
std::string signedWithRange(const std::function<void(test::ByteRange &)> &declared)
{
    SignatureSpec spec(kCades);
    spec.declaredRange = declared;
    return signedOnce(spec);
}

// Once the bytes fail, the after-signing check is reported as not checked, while the certificate
// still reads trusted.
std::string changedBytes(const std::string &reason)
{
    return block(std::string("Signature 1 of 1: ") + kCades, kRossi,
        "bytes: CHANGED (" + reason + ')', kTrusted, "after signing: not checked");
}

// Two signatures by Mario Rossi, the first followed by `afterFirst`.
std::string twoIntactCades(const std::string &afterFirst)
{
    // Only the first block takes afterFirst. The second is last in the file, so nothing follows
    // it.
    return block("Signature 1 of 2: ETSI.CAdES.detached", kRossi, kIntact, kTrusted, afterFirst)
        + block("Signature 2 of 2: ETSI.CAdES.detached", kRossi, kIntact, kTrusted, kNothing);
}

struct VerificationRow
{
    std::string name;
    // A function, so each test builds its file only when it runs.
    std::function<std::string()> file;
    std::vector<std::string> roots;
    std::string report; // every signature's text, one after the other
    bool valid; // every signature
};

class Verification : public testing::TestWithParam<VerificationRow>
{
};

// The file from row.file is checked against the roots the row names, and the reports are turned
// back into text so they can be compared whole.
TEST_P(Verification, ReportsEverySignature)
{
    const VerificationRow &row = GetParam();
    const std::vector<SignatureReport> reports
        = verifyPdfSignatures(row.file(), roots(row.roots), std::time(nullptr));
    std::string text;
    // Starting from false when there are no reports means a file without signatures never counts
    // as valid.
    bool valid = !reports.empty();
    for (size_t i = 0; i < reports.size(); ++i) {
        // Each block is numbered from 1 and given the total, which yields headings such as
        // Signature 2 of 2.
        text += signatureReportText(reports[i], i + 1, reports.size());
        // One invalid signature makes the whole file invalid.
        valid = valid && reports[i].valid();
    }
    EXPECT_EQ(text, row.report);
    EXPECT_EQ(valid, row.valid);
}

// Each ByteRange row moves one number. r[0] = 1 starts the first signed part one byte in. r[1] -=
// 10 ends it ten bytes before the hex string. r[2] -= 1 with r[3] += 1 starts the second part one
// byte earlier, so the gap ends inside the hex string. r[1] = r[2] + 10 runs the first part into
// the second. r[3] += 1 ends the second part one byte past the file.
INSTANTIATE_TEST_SUITE_P(Rows, Verification,
    testing::Values(VerificationRow { "IntactCades", [] { return signedOnce(); }, { "root.pem" },
                        "Signature 1 of 1: ETSI.CAdES.detached\n"
                        "  signer: Mario Rossi (RSSMRA80A01H501U)\n"
                        "  signing time (claimed): 2026-12-01 12:00:00 UTC\n"
                        "  timestamp: none\n"
                        "  bytes: intact\n"
                        "  certificate: trusted\n"
                        "  after signing: nothing\n",
                        true },
        VerificationRow { "TwoSignaturesInFileOrder",
            [] {
                // The first signature, adbe.pkcs7.detached by the p256 key, is followed only by
                // the second one, so the first reports only further signatures.
                SignedPdfBuilder pdf;
                pdf.sign({ "adbe.pkcs7.detached", "p256" });
                pdf.sign({ kCades });
                return pdf.bytes();
            },
            { "root.pem" },
            block("Signature 1 of 2: adbe.pkcs7.detached", "Anna Bianchi", kIntact, kTrusted,
                "after signing: only further signatures")
                + block(
                    "Signature 2 of 2: ETSI.CAdES.detached", kRossi, kIntact, kTrusted, kNothing),
            true },
        VerificationRow { "RootNotGiven", [] { return signedOnce(); }, {},
            block("Signature 1 of 1: ETSI.CAdES.detached", kRossi, kIntact,
                "certificate: not trusted: the root was not given", kNothing),
            false },
        VerificationRow { "ChainNotReachingTheRootGiven", [] { return signedOnce(); },
            { "other-root.pem" },
            block("Signature 1 of 1: ETSI.CAdES.detached", kRossi, kIntact,
                "certificate: not trusted: the root was not given", kNothing),
            false },
        VerificationRow { "ExpiredWithoutTimestamp",
            [] {
                // The expired key without a timestamp is checked at the current time, so its
                // certificate is invalid while the bytes stay intact.
                return signedOnce({ kCades, "expired" });
            },
            { "root.pem" },
            block("Signature 1 of 1: ETSI.CAdES.detached", "Scaduto", kIntact,
                "certificate: invalid: certificate has expired", kNothing),
            false },
        VerificationRow { "RangeNotStartingAtZero",
            [] { return signedWithRange([](test::ByteRange &r) { r[0] = 1, r[1] -= 1; }); },
            { "root.pem" },
            changedBytes("the signed bytes do not start at the beginning of the file"), false },
        VerificationRow { "GapBeforeTheHexString",
            [] { return signedWithRange([](test::ByteRange &r) { r[1] -= 10; }); }, { "root.pem" },
            changedBytes("the unsigned gap does not start at the signature's hex string"), false },
        VerificationRow { "GapEndingInsideTheHexString",
            [] { return signedWithRange([](test::ByteRange &r) { r[2] -= 1, r[3] += 1; }); },
            { "root.pem" }, changedBytes("the unsigned gap ends inside the signature's hex string"),
            false },
        VerificationRow { "OverlappingRanges",
            [] { return signedWithRange([](test::ByteRange &r) { r[1] = r[2] + 10; }); },
            { "root.pem" }, changedBytes("the signed ranges overlap or are out of order"), false },
        VerificationRow { "RangeRunningPastTheFile",
            [] { return signedWithRange([](test::ByteRange &r) { r[3] += 1; }); }, { "root.pem" },
            changedBytes("the signed ranges run past the end of the file"), false },
        VerificationRow { "GapHoldingMoreThanTheHexString",
            [] {
                // Extra text after the hex string, inside the unsigned gap, where it stays
                // unsigned.
                SignatureSpec spec(kCades);
                spec.extraInGap = " /X (y)";
                return signedOnce(spec);
            },
            { "root.pem" },
            changedBytes("the unsigned gap goes on past the signature's hex string"), false },
        // The signature covers its revision but for the trailer: what it signed is no PDF.
        VerificationRow { "RevisionEndLeftUnsigned",
            [] { return signedWithRange([](test::ByteRange &r) { r[3] -= 30; }); }, { "root.pem" },
            block("Signature 1 of 1: ETSI.CAdES.detached", kRossi, kIntact, kTrusted,
                "CHANGED after signing: the signed revision is not a readable PDF"),
            false },
        VerificationRow { "CadesWithoutItsCertificatesName",
            [] {
                // Leaves out the signing-certificate-v2 attribute. The report puts that under
                // bytes and still trusts the certificate.
                SignatureSpec spec(kCades);
                spec.namesCertificate = false;
                return signedOnce(spec);
            },
            { "root.pem" },
            block("Signature 1 of 1: ETSI.CAdES.detached", kRossi,
                "bytes: CHANGED (the CAdES signature lacks its signing-certificate-v2 attribute)",
                kTrusted, kNothing),
            false },
        VerificationRow { "SignedByteFlipped",
            [] { return signedThen([](SignedPdfBuilder &pdf) { pdf.flipSignedByte(); }); },
            { "root.pem" },
            block("Signature 1 of 1: ETSI.CAdES.detached", kRossi,
                "bytes: CHANGED (the signature does not match the signed bytes)", kTrusted,
                kNothing),
            false },
        VerificationRow { "PageContentsReplaced",
            [] { return signedThen([](SignedPdfBuilder &pdf) { pdf.replacePageContents(); }); },
            { "root.pem" },
            block("Signature 1 of 1: ETSI.CAdES.detached", kRossi, kIntact, kTrusted,
                "CHANGED after signing: content streams"),
            false },
        VerificationRow { "OverlayAddedToThePage",
            [] { return signedThen([](SignedPdfBuilder &pdf) { pdf.addOverlayContents(); }); },
            { "root.pem" },
            block("Signature 1 of 1: ETSI.CAdES.detached", kRossi, kIntact, kTrusted,
                "CHANGED after signing: content streams"),
            false },
        VerificationRow { "FieldAppearanceChanged",
            [] { return signedThen([](SignedPdfBuilder &pdf) { pdf.changeFieldAppearance(); }); },
            { "root.pem" },
            block("Signature 1 of 1: ETSI.CAdES.detached", kRossi, kIntact, kTrusted,
                "CHANGED after signing: form fields"),
            false },
        VerificationRow { "StampThePageDrawsChanged",
            [] { return signedThen([](SignedPdfBuilder &pdf) { pdf.changeStamp(); }); },
            { "root.pem" },
            block("Signature 1 of 1: ETSI.CAdES.detached", kRossi, kIntact, kTrusted,
                "CHANGED after signing: content streams"),
            false },
        VerificationRow { "AnnotationAdded",
            [] { return signedThen([](SignedPdfBuilder &pdf) { pdf.addTextAnnotation(); }); },
            { "root.pem" },
            block("Signature 1 of 1: ETSI.CAdES.detached", kRossi, kIntact, kTrusted,
                "CHANGED after signing: annotations"),
            false },
        VerificationRow { "FormFieldChanged",
            [] { return signedThen([](SignedPdfBuilder &pdf) { pdf.changeTextField(); }); },
            { "root.pem" },
            block("Signature 1 of 1: ETSI.CAdES.detached", kRossi, kIntact, kTrusted,
                "CHANGED after signing: form fields"),
            false },
        VerificationRow { "SecurityStoreAdded",
            [] {
                // Rewrites object 1, the catalog, adding only an empty DSS dictionary. That counts
                // as only further signatures and keeps the signature valid.
                return signedThen([](SignedPdfBuilder &pdf) {
                    pdf.replaceObject(1,
                        "<< /Type /Catalog /Pages 2 0 R /AcroForm 5 0 R"
                        " /DSS << /Certs [] /OCSPs [] /CRLs [] >> >>");
                });
            },
            { "root.pem" },
            block("Signature 1 of 1: ETSI.CAdES.detached", kRossi, kIntact, kTrusted,
                "after signing: only further signatures"),
            true },
        VerificationRow { "ActionOnOpeningAdded",
            [] {
                // The same catalog with an OpenAction added instead falls under other objects and
                // makes the signature invalid.
                return signedThen([](SignedPdfBuilder &pdf) {
                    pdf.replaceObject(1,
                        "<< /Type /Catalog /Pages 2 0 R /AcroForm 5 0 R"
                        " /OpenAction << /S /JavaScript /JS (app.alert(1)) >> >>");
                });
            },
            { "root.pem" },
            block("Signature 1 of 1: ETSI.CAdES.detached", kRossi, kIntact, kTrusted,
                "CHANGED after signing: other objects"),
            false },
        VerificationRow { "PageAdded",
            [] {
                return signedThen([](SignedPdfBuilder &pdf) {
                    // Object 2, the page tree, now lists page 3 twice with Count 2, which is
                    // reported under pages.
                    pdf.replaceObject(2, "<< /Type /Pages /Kids [3 0 R 3 0 R] /Count 2 >>");
                });
            },
            { "root.pem" },
            block("Signature 1 of 1: ETSI.CAdES.detached", kRossi, kIntact, kTrusted,
                "CHANGED after signing: pages"),
            false },
        VerificationRow { "OverlayAndAnnotationThenASignature",
            [] {
                // Both changes come before a second signature. The first signature still reports
                // them, in this order, so a later signature does not make them acceptable.
                return signedThen([](SignedPdfBuilder &pdf) {
                    pdf.addTextAnnotation();
                    pdf.addOverlayContents();
                    pdf.sign({ kCades });
                });
            },
            { "root.pem" }, twoIntactCades("CHANGED after signing: content streams, annotations"),
            false },
        VerificationRow { "NeedAppearancesDroppedByTheNextSignature",
            [] {
                SignatureSpec first(kCades);
                // NeedAppearances is in the first revision's form and absent from what the second
                // signature writes. Dropping it is not counted as a change.
                first.formEntries = " /NeedAppearances true";
                SignedPdfBuilder pdf;
                pdf.sign(first);
                pdf.sign({ kCades });
                return pdf.bytes();
            },
            { "root.pem" }, twoIntactCades("after signing: only further signatures"), true },
        VerificationRow { "NeedAppearancesSetByTheNextSignature",
            [] {
                SignatureSpec second(kCades);
                // The reverse: the flag appears only with the second signature, and the first
                // reports it as a form field change.
                second.formEntries = " /NeedAppearances true";
                SignedPdfBuilder pdf;
                pdf.sign({ kCades });
                pdf.sign(second);
                return pdf.bytes();
            },
            { "root.pem" }, twoIntactCades("CHANGED after signing: form fields"), false },
        // A page tree and a field that hold themselves are walked once, not without end.
        VerificationRow { "TreesHoldingThemselves",
            [] {
                SignedPdfBuilder pdf;
                // Before signing, the page tree lists itself twice among its kids, and object 6
                // lists itself twice as well. The annotation added after signing makes the
                // verifier walk both to find what changed.
                pdf.replaceObject(2, "<< /Type /Pages /Kids [3 0 R 2 0 R 2 0 R] /Count 1 >>");
                pdf.replaceObject(6,
                    "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Comune) /Rect [72 700 300 720]"
                    " /P 3 0 R /Kids [6 0 R 6 0 R] >>");
                pdf.sign({ kCades });
                pdf.addTextAnnotation();
                return pdf.bytes();
            },
            { "root.pem" },
            block("Signature 1 of 1: ETSI.CAdES.detached", kRossi, kIntact, kTrusted,
                "CHANGED after signing: annotations"),
            false },
        VerificationRow { "TimestampedAfterTheCertificatesEnded",
            [] {
                SignatureSpec spec(kCades);
                spec.timestamp = test::Timestamp::OfTheSignature;
                // The token claims a time past every certificate's end, so the certificate checked
                // at that time is invalid even though the bytes are intact.
                spec.timestampTime = kYear2040;
                return signedOnce(spec);
            },
            { "root.pem" },
            "Signature 1 of 1: ETSI.CAdES.detached\n"
            "  signer: Mario Rossi (RSSMRA80A01H501U)\n"
            "  signing time (claimed): 2026-12-01 12:00:00 UTC\n"
            "  timestamp: 2040-01-01 00:00:00 UTC\n"
            "  bytes: intact\n"
            "  certificate: invalid: certificate has expired\n"
            "  after signing: nothing\n",
            false },
        VerificationRow { "KindNotCheckable", [] { return signedOnce({ "adbe.x509.rsa_sha1" }); },
            { "root.pem" },
            "Signature 1 of 1: adbe.x509.rsa_sha1\n"
            "  not checkable: only ETSI.CAdES.detached and adbe.pkcs7.detached signatures are\n",
            false }),
    test::rowName<VerificationRow>);

struct TimestampRow
{
    std::string name;
    // The test PKI key to sign with, passed to SignatureSpec.
    std::string signer;
    // Which kind of token the builder attaches to the signature.
    test::Timestamp timestamp;
    std::time_t at; // the token's time; 0: now
    std::string problem; // empty: the token's time is taken
    CertificateVerdict certificate; // checked at the token's time when it is taken
};

class SignatureTimestamp : public testing::TestWithParam<TimestampRow>
{
};

TEST_P(SignatureTimestamp, IsTakenOnlyWhenItStampsThisSignature)
{
    const TimestampRow &row = GetParam();
    SignatureSpec spec(kCades, row.signer);
    spec.timestamp = row.timestamp;
    spec.timestampTime = row.at;
    // before and after bracket the call, so a token stamped now must carry a time between them.
    const std::time_t before = std::time(nullptr);
    const std::vector<SignatureReport> reports
        = verifyPdfSignatures(signedOnce(spec), roots({ "root.pem" }), std::time(nullptr));
    const std::time_t after = std::time(nullptr);
    ASSERT_EQ(reports.size(), 1u);
    // An empty problem means the token was taken; otherwise the problem text must match word for
    // word.
    EXPECT_EQ(reports[0].timestampProblem, row.problem);
    // When a problem is reported, the token's time is dropped entirely and the report carries no
    // timestamp time.
    if (!row.problem.empty())
        EXPECT_FALSE(reports[0].timestampTime);
    else if (row.at)
        EXPECT_EQ(reports[0].timestampTime, row.at);
    else {
        ASSERT_TRUE(reports[0].timestampTime);
        EXPECT_GE(*reports[0].timestampTime, before);
        EXPECT_LE(*reports[0].timestampTime, after);
    }
    // The token is an unsigned attribute: the signature itself stays whole either way.
    EXPECT_TRUE(reports[0].bytesIntact) << reports[0].bytesProblem;
    // The verdict uses the token's time when the token is taken, and the current time otherwise.
    // For example, the kYear2040 token of other bytes is not taken, so rsa2048 is checked now and
    // stays Trusted.
    EXPECT_EQ(reports[0].certificate, row.certificate) << reports[0].certificateProblem;
}

// In ExpiredSignerStampedNow, a token from now does not rescue a certificate that has already
// ended, so the verdict is Invalid.
INSTANTIATE_TEST_SUITE_P(Rows, SignatureTimestamp,
    testing::Values(TimestampRow { "OfTheSignatureValue", "rsa2048",
                        test::Timestamp::OfTheSignature, 0, "", CertificateVerdict::Trusted },
        TimestampRow { "StampedAfterTheCertificatesEnded", "rsa2048",
            test::Timestamp::OfTheSignature, kYear2040, "", CertificateVerdict::Invalid },
        TimestampRow { "ExpiredSignerStampedNow", "expired", test::Timestamp::OfTheSignature, 0, "",
            CertificateVerdict::Invalid },
        TimestampRow { "OfOtherBytes", "rsa2048", test::Timestamp::OfOtherBytes, 0,
            "the timestamp is of another signature value", CertificateVerdict::Trusted },
        // A token not taken lends its time to nothing: the certificate is checked now.
        TimestampRow { "TokenOfOtherBytesFromAfterTheCertificatesEnded", "rsa2048",
            test::Timestamp::OfOtherBytes, kYear2040, "the timestamp is of another signature value",
            CertificateVerdict::Trusted },
        TimestampRow { "TimeAlteredAfterStamping", "rsa2048", test::Timestamp::Altered, 0,
            "the timestamp token's own signature is broken", CertificateVerdict::Trusted }),
    test::rowName<TimestampRow>);

TEST(Verification, FileWithoutSignaturesHasNoReport)
{
    // A builder never asked to sign yields a file with no signatures: the result is empty rather
    // than an error, even with no roots.
    EXPECT_TRUE(verifyPdfSignatures(SignedPdfBuilder().bytes(), {}, std::time(nullptr)).empty());
}

TEST(Verification, DamagedFileIsNoReadablePdf)
{
    const std::string pdf = SignedPdfBuilder().bytes();
    try {
        // Cutting the file in half loses its end, startxref included, so verifyPdfSignatures
        // throws a SigningError instead of returning reports.
        verifyPdfSignatures(pdf.substr(0, pdf.size() / 2), {}, std::time(nullptr));
        ADD_FAILURE() << "no error";
    } catch (const SigningError &error) {
        EXPECT_STREQ(error.what(), "the file is not a readable PDF: can't find startxref");
    }
}

} // namespace
} // namespace monit12
