// Runs the built program with --verify on signed PDFs as a user would from a shell, and checks
// the signed fixtures themselves with another verifier (pdfsig).
#include "tests/data/table_rows.h"
#include "tests/data/temp_dir.h"
#include "tests/signing/signed_pdf_fixtures.h"
#include "tests/support/program_run.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

namespace monit12 {
namespace {

using test::PrintTo;
using test::SignedPdfBuilder;

// The CAdES kind name, shared by the fixtures and the JSON checks so both compare against the same
// string.
constexpr const char *kCades = "ETSI.CAdES.detached";

// Two signatures in order: first adbe.pkcs7.detached with "p256", then CAdES. The first is
// therefore followed only by a further signature, and the expected text reports that.
std::string twoSignatures()
{
    SignedPdfBuilder pdf;
    pdf.sign({ "adbe.pkcs7.detached", "p256" });
    pdf.sign({ kCades });
    return pdf.bytes();
}

// A CAdES signature followed by an overlay of page contents, so the signed bytes stay intact while
// the document changes after signing.
std::string overlaidAfterSigning()
{
    SignedPdfBuilder pdf;
    pdf.sign({ kCades });
    pdf.addOverlayContents();
    return pdf.bytes();
}

// One table row: the file to write, the command line, and the exit code, standard output and
// beginning of standard error expected.
struct VerifyRow
{
    std::string name;
    // Called once per run; rows that never name PDF still get a file written, empty or not.
    std::function<std::string()> file; // written as PDF
    QStringList arguments; // PDF and ROOT stand for the file and the test root
    // As the rows show: 0 when every signature is valid, 1 for an unsigned, changed, untrusted or
    // unreadable PDF, 2 for a bad command line or an unreadable input file.
    int exitCode;
    QByteArray out;
    // Compared as a prefix, so a row can leave out the tail of a message; empty demands an empty
    // stream.
    QByteArray err; // its beginning
};

class VerifyRun : public testing::TestWithParam<VerifyRow>
{
};

// Runs --verify on the row's file; the file's name shows as PDF in what it prints.
test::ProgramRun verify(const std::string &pdf, QStringList arguments)
{
    // The folder and its file live until verify returns, after the program has run.
    const test::TempDir dir;
    const QString file = QString::fromStdString(dir.write("signed.pdf", pdf));
    // Replacement is by substring, so "PDF.missing" becomes the temporary file's path plus
    // ".missing", and "ROOT.missing" the root's path plus ".missing".
    for (QString &argument : arguments) {
        argument.replace(QLatin1String("ROOT"), QString::fromStdString(test::pkiFile("root.pem")));
        argument.replace(QLatin1String("PDF"), file);
    }
    test::ProgramRun run
        = test::runInDataFolder(MONIT12_BINARY, QByteArray(), arguments, QStringLiteral("C.UTF-8"));
    // The path goes back to the token PDF, so the expected texts do not depend on the temporary
    // folder.
    run.out.replace(file.toUtf8(), "PDF");
    run.err.replace(file.toUtf8(), "PDF");
    return run;
}

TEST_P(VerifyRun, PrintsItsVerdict)
{
    const VerifyRow &row = GetParam();
    const test::ProgramRun run = verify(row.file(), row.arguments);
    EXPECT_EQ(run.exitCode, row.exitCode);
    EXPECT_EQ(run.out, row.out);
    EXPECT_TRUE(run.err.startsWith(row.err)) << run.err.toStdString();
    // Needed besides the prefix check: startsWith with an empty prefix always holds, so it alone
    // would let unexpected errors through.
    EXPECT_EQ(run.err.isEmpty(), row.err.isEmpty()) << run.err.toStdString();
}

// What --verify prints for twoSignatures() with the certificates' verdict given.
QByteArray twoSignaturesText(const QByteArray &certificate, const QByteArray &summary)
{
    // Both signatures share the one certificate verdict; only the first reports that further
    // signatures followed it.
    return "File: PDF\n"
           "\n"
           "Signature 1 of 2: adbe.pkcs7.detached\n"
           "  signer: Anna Bianchi\n"
           "  signing time (claimed): 2026-12-01 12:00:00 UTC\n"
           "  timestamp: none\n"
           "  bytes: intact\n"
           "  certificate: "
        + certificate
        + "\n"
          "  after signing: only further signatures\n"
          "\n"
          "Signature 2 of 2: ETSI.CAdES.detached\n"
          "  signer: Mario Rossi (RSSMRA80A01H501U)\n"
          "  signing time (claimed): 2026-12-01 12:00:00 UTC\n"
          "  timestamp: none\n"
          "  bytes: intact\n"
          "  certificate: "
        + certificate
        + "\n"
          "  after signing: nothing\n"
          "\n"
        + summary + '\n';
}

// The rows put PDF and --verify in either order, pass "/" as a folder, pass the signed PDF itself
// as a CA file with no PEM certificate in it, and give --ca without --verify. The singular
// "signature" in "0 of 1" is expected as written.
INSTANTIATE_TEST_SUITE_P(Rows, VerifyRun,
    testing::Values(VerifyRow { "TwoIntactTrustedSignatures", twoSignatures,
                        { "--verify", "PDF", "--ca", "ROOT" }, 0,
                        twoSignaturesText("trusted", "2 of 2 signatures valid"), {} },
        VerifyRow { "RootNotGiven", twoSignatures, { "PDF", "--verify" }, 1,
            twoSignaturesText("not trusted: the root was not given", "0 of 2 signatures valid"),
            {} },
        VerifyRow { "ChangedAfterSigning", overlaidAfterSigning,
            { "--verify", "PDF", "--ca", "ROOT" }, 1,
            "File: PDF\n"
            "\n"
            "Signature 1 of 1: ETSI.CAdES.detached\n"
            "  signer: Mario Rossi (RSSMRA80A01H501U)\n"
            "  signing time (claimed): 2026-12-01 12:00:00 UTC\n"
            "  timestamp: none\n"
            "  bytes: intact\n"
            "  certificate: trusted\n"
            "  CHANGED after signing: content streams\n"
            "\n"
            "0 of 1 signature valid\n",
            {} },
        VerifyRow { "NoSignatures", [] { return SignedPdfBuilder().bytes(); },
            { "--verify", "PDF" }, 1, "File: PDF\nNo signatures.\n", {} },
        VerifyRow { "DamagedPdf", [] { return std::string("%PDF-1.7\nnothing else\n"); },
            { "--verify", "PDF" }, 1, {}, "PDF: the file is not a readable PDF: " },
        VerifyRow { "FileMissing", [] { return std::string(); }, { "--verify" }, 2, {},
            "monit12: --verify needs the PDF file to check\n" },
        VerifyRow { "PdfUnreadable", [] { return std::string(); }, { "--verify", "PDF.missing" }, 2,
            {}, "cannot read PDF.missing: No such file or directory\n" },
        VerifyRow { "PdfIsAFolder", [] { return std::string(); }, { "--verify", "/" }, 2, {},
            "cannot read /: Is a directory\n" },
        VerifyRow { "CaUnreadable", twoSignatures, { "--verify", "PDF", "--ca", "ROOT.missing" }, 2,
            {}, "cannot read " },
        VerifyRow { "CaWithoutCertificates", twoSignatures, { "--verify", "PDF", "--ca", "PDF" }, 2,
            {}, "--ca PDF holds no PEM certificate\n" },
        VerifyRow { "CaWithoutVerify", twoSignatures, { "--check", "--ca", "ROOT" }, 2, {},
            "monit12: --ca goes with --verify\n" }),
    test::rowName<VerifyRow>);

// The changed file's JSON report carries the same verdict as the text: null where the text says
// none, and "changed" with the list of changes.
TEST(VerifyRun, JsonHasTheSameVerdictPerSignature)
{
    const test::ProgramRun run
        = verify(overlaidAfterSigning(), { "--verify", "--json", "PDF", "--ca", "ROOT" });
    EXPECT_EQ(run.exitCode, 1);
    QJsonParseError error;
    const QJsonObject report = QJsonDocument::fromJson(run.out, &error).object();
    // Asserted, so a parse failure stops the test and prints the raw output.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    EXPECT_EQ(report["file"].toString(), "PDF");
    EXPECT_EQ(report["valid"], false);
    const QJsonArray signatures = report["signatures"].toArray();
    ASSERT_EQ(signatures.size(), 1);
    const QJsonObject first = signatures[0].toObject();
    EXPECT_EQ(first["kind"].toString(), kCades);
    EXPECT_EQ(first["signer"].toString(), "Mario Rossi (RSSMRA80A01H501U)");
    EXPECT_EQ(first["signing_time_claimed"].toString(), "2026-12-01 12:00:00 UTC");
    EXPECT_TRUE(first["timestamp"].isNull());
    EXPECT_EQ(first["bytes_intact"], true);
    EXPECT_TRUE(first["bytes_problem"].isNull());
    EXPECT_EQ(first["certificate"].toString(), "trusted");
    EXPECT_EQ(first["after_signing"].toString(), "changed");
    EXPECT_EQ(first["changes"].toArray(), QJsonArray { "content streams" });
    EXPECT_EQ(first["valid"], false);
}

// --json comes before --verify here; the array follows signing order.
TEST(VerifyRun, JsonOfTwoSignatures)
{
    const test::ProgramRun run
        = verify(twoSignatures(), { "--json", "--verify", "PDF", "--ca", "ROOT" });
    EXPECT_EQ(run.exitCode, 0);
    const QJsonObject report = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(report["valid"], true);
    const QJsonArray signatures = report["signatures"].toArray();
    ASSERT_EQ(signatures.size(), 2);
    const char *kinds[] = { "adbe.pkcs7.detached", kCades };
    const char *after[] = { "only further signatures", "nothing" };
    for (int i = 0; i < 2; ++i) {
        const QJsonObject signature = signatures[i].toObject();
        EXPECT_EQ(signature["kind"].toString(), kinds[i]);
        EXPECT_EQ(signature["after_signing"].toString(), after[i]);
        EXPECT_EQ(signature["certificate"].toString(), "trusted");
        EXPECT_EQ(signature["valid"], true);
    }
}

// The fixtures are what a signer makes: pdfsig, with the test root trusted in a private NSS
// database, takes both signatures for valid and trusted.
TEST(SignedFixtures, AreValidForPdfsig)
{
    const test::TempDir dir;
    const std::string pdf = dir.write("signed.pdf", twoSignatures());
    const std::string nss = dir.path("nss");
    // An NSS database in the temporary folder, with an empty password and the test root trusted
    // under the flags CT,C,C, is what pdfsig reads through -nssdir.
    const std::string setup = "mkdir " + nss + " && certutil -N -d sql:" + nss
        + " --empty-password && certutil -A -d sql:" + nss + " -n root -t CT,C,C -i "
        + test::pkiFile("root.pem");
    // The steps are joined by &&, so any failing step makes the status nonzero.
    ASSERT_EQ(std::system(setup.c_str()), 0);
    QProcess pdfsig;
    // No -no-ocsp: with it pdfsig 22.12 reports every certificate as an "unknown issue"; the
    // test certificates name no OCSP responder, so nothing is asked over the network.
    pdfsig.start(
        "pdfsig", { "-nssdir", QString::fromStdString("sql:" + nss), QString::fromStdString(pdf) });
    // Fails if pdfsig has not finished within 60 seconds.
    ASSERT_TRUE(pdfsig.waitForFinished(60000));
    const QString out = QString::fromUtf8(pdfsig.readAllStandardOutput());
    // Each check must appear once per signature, hence the count of 2.
    EXPECT_EQ(out.count("Signature Validation: Signature is Valid."), 2) << out.toStdString();
    EXPECT_EQ(out.count("Certificate Validation: Certificate is Trusted."), 2) << out.toStdString();
    EXPECT_TRUE(out.contains("Signer Certificate Common Name: Mario Rossi")) << out.toStdString();
}

} // namespace
} // namespace monit12
