// Whole --batch runs that sign, as an office would start them: every statement signed with the
// one key the run opened, checked by --verify and by openssl; the summaries naming the signer;
// and a key that is refused refusing the batch before any statement is written.
#include "tests/batch/batch_test_support.h"
#include "tests/data/table_rows.h"
#include "tests/signing/signing_test_support.h"
#include "tests/signing/softhsm_token.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <p11-kit/pkcs11.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>

namespace monit12 {
namespace {

using test::pkiFile;
using test::PrintTo;

// Signer names as --verify and the summaries print them: the first for rsa2048.p12, which p12()
// opens by default, the second for p256.p12 and for the token signer made from the p256 key.
const QString kMarioRossi = QStringLiteral("Mario Rossi (RSSMRA80A01H501U)");
const QString kAnnaBianchi = QStringLiteral("Anna Bianchi");
// The token is created with this PIN, and BatchFolder writes the same value to its pin file, so
// --pin-file logs in with the PIN that addToken set.
const std::string kTokenPin = "271828";

// A folder of generated data files, a password file and PIN file, and where the batch writes.
struct BatchFolder
{
    // Writes the generated data files into `in` and fills the password and PIN files; `out` is
    // left for the batch to create.
    explicit BatchFolder(std::vector<test::GeneratedDataFile> generated)
        : files(std::move(generated))
    {
        test::writeGenerated(in, files);
        test::writeFile(password, QByteArray::fromStdString(test::p12Password()));
        test::writeFile(pin, QByteArray::fromStdString(kTokenPin));
    }

    // Builds the --batch argument list over `in`, writing to `out` unless `to` names another
    // folder, with two jobs, followed by the key arguments. An empty `key` gives an unsigned run,
    // which the first test uses as its reference.
    QStringList batch(const QStringList &key, const QString &to = {}) const
    {
        return QStringList { QStringLiteral("--batch"), in, QStringLiteral("--out"),
            to.isEmpty() ? out : to, QStringLiteral("--jobs"), QStringLiteral("2") }
        + key;
    }
    // The last element is the password file path; the WrongP12Password row replaces it with a file
    // holding a wrong password.
    QStringList p12(const QString &file = QStringLiteral("rsa2048.p12")) const
    {
        return { QStringLiteral("--p12"), QString::fromStdString(pkiFile(file.toStdString())),
            QStringLiteral("--pin-file"), password };
    }
    // The module defaults to SoftHSM; the refusal rows pass the fake module instead, which counts
    // and refuses logins.
    QStringList token(const std::string &module = test::softHsmModule) const
    {
        return { QStringLiteral("--pkcs11"), QString::fromStdString(module),
            QStringLiteral("--pin-file"), pin };
    }
    // The PDF the batch is expected to write for data file `file`: its name with the last four
    // characters replaced by ".pdf", under `out`. For example, "ABC.TXT" becomes out + "/ABC.pdf".
    // The test rebases this path onto the unsigned run's folder by keeping the part after `out`.
    QString pdf(std::size_t file) const
    {
        return out + QLatin1Char('/') + QString::fromStdString(files[file].name).chopped(4)
            + QStringLiteral(".pdf");
    }

    // `dir` must stay declared first: the path members below are initialised from it in
    // declaration order. When the QTemporaryDir is destroyed, it removes every file of the run
    // with it.
    QTemporaryDir dir;
    std::vector<test::GeneratedDataFile> files;
    QString in = dir.filePath(QStringLiteral("in"));
    QString out = dir.filePath(QStringLiteral("out"));
    QString password = dir.filePath(QStringLiteral("password"));
    QString pin = dir.filePath(QStringLiteral("pin"));
};

// The summaries' header as a signing batch writes it, without its line end.
QStringList signedHeader()
{
    // The shared summary header loses its line end, and "signer" is inserted right after "output".
    // For example, "a,output,b" becomes "a,output,signer,b".
    QString header = QString::fromUtf8(test::kSummaryHeader).trimmed();
    header.replace(QStringLiteral(",output,"), QStringLiteral(",output,signer,"));
    return header.split(QLatin1Char(','));
}

// summary.json checked against the schema shipped with the program; its rows' keys in order.
std::vector<QStringList> jsonKeysAfterValidation(const QString &out)
{
    // Python validates summary.json against the schema with Draft 2020-12 and prints each row's
    // keys tab-joined. Python's json keeps object key order, so the caller can compare the keys'
    // order with the CSV header.
    static const std::string script = "import json, sys, jsonschema\n"
                                      "schema = json.load(open(sys.argv[1], encoding='utf-8'))\n"
                                      "rows = json.load(open(sys.argv[2], encoding='utf-8'))\n"
                                      "jsonschema.Draft202012Validator(schema).validate(rows)\n"
                                      "for row in rows: print('\\t'.join(row))\n";
    // A schema violation makes Python raise and exit non-zero, which the status check reports
    // along with its stderr.
    const test::ToolRun run = test::runProgram("python3",
        { "-c", script, MONIT12_SOURCE_DIR "/schema/summary.schema.json",
            (out + QStringLiteral("/summary.json")).toStdString() });
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<QStringList> keys;
    // SkipEmptyParts drops the empty piece after the last printed newline, so there is one entry
    // per row.
    for (const QString &line :
        QString::fromStdString(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        keys.push_back(line.split(QLatin1Char('\t')));
    return keys;
}

// What --verify prints for a file of the batch: one CAdES signature by `signer`, made at the
// document's time; a timestamp's own time shows as TIME.
void expectVerified(const QString &pdf, const QString &signer, const std::string &timestamp)
{
    // The root certificate is the only trust anchor given to --verify.
    const test::ToolRun run = test::runProgram(
        MONIT12_BINARY, { "--verify", pdf.toStdString(), "--ca", pkiFile("root.pem") });
    EXPECT_EQ(run.status, 0) << run.err;
    // A timestamp's time changes with every run, so it is masked as TIME. The signing time is
    // fixed by SOURCE_DATE_EPOCH in the fixture and is compared literally; "none" is expected
    // where no TSA was given.
    static const std::regex stampTime("timestamp: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d UTC");
    EXPECT_EQ(std::regex_replace(run.out, stampTime, "timestamp: TIME"),
        "File: " + pdf.toStdString()
            + "\n"
              "\n"
              "Signature 1 of 1: ETSI.CAdES.detached\n"
              "  signer: "
            + signer.toStdString()
            + "\n"
              "  signing time (claimed): 2026-05-28 20:26:40 UTC\n"
              "  timestamp: "
            + timestamp
            + "\n"
              "  bytes: intact\n"
              "  certificate: trusted\n"
              "  after signing: nothing\n"
              "\n"
              "1 of 1 signature valid\n");
}

// openssl, knowing nothing of PDF, accepts the signature over the bytes /ByteRange names.
void expectOpensslAccepts(const QString &pdf)
{
    // Exactly one signature is expected, because a batch signs each statement once; the helper
    // yields the CMS bytes and the bytes that /ByteRange covers.
    const std::vector<test::EmbeddedSignature> signatures
        = test::embeddedSignatures(test::readBytes(pdf.toStdString()));
    ASSERT_EQ(signatures.size(), 1u) << pdf.toStdString();
    const test::TempDir dir;
    // -binary keeps openssl from translating line ends in the content, and -purpose any skips the
    // certificate purpose check. -out /dev/null discards the verified content, so only the exit
    // status matters.
    const test::ToolRun run = test::runProgram("openssl",
        { "cms", "-verify", "-binary", "-inform", "DER", "-in",
            dir.write("sig.der", signatures.front().cms), "-content",
            dir.write("content.bin", signatures.front().signedBytes), "-CAfile",
            pkiFile("root.pem"), "-purpose", "any", "-out", "/dev/null" });
    EXPECT_EQ(run.status, 0) << pdf.toStdString() << ": " << run.err;
}

// The same statements, the same times: the unsigned batch's PDFs are what the signatures cover.
class SigningBatch : public testing::Test
{
protected:
    // 2026-05-28 20:26:40 UTC, the signing time --verify shows.
    void SetUp() override { ::setenv("SOURCE_DATE_EPOCH", "1780000000", 1); }
    // The variable is removed so that tests run later in the same process do not inherit the fixed
    // time.
    void TearDown() override { ::unsetenv("SOURCE_DATE_EPOCH"); }
};

TEST_F(SigningBatch, EveryStatementIsSignedAndTheSummariesNameTheSigner)
{
    // Six data files, one of them with an expected error: the run exits with 1 and reports five
    // statements and one error.
    const BatchFolder folder(test::generateDataFiles(6, 1, 11));
    const test::ProgramRun run = test::runMonit12(folder.batch(folder.p12()));
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.endsWith("5 prospetti, 1 errori\n")) << run.err.toStdString();

    // The same input run again without a key into "plain". With the fixed time, its summaries and
    // PDFs are the reference the signed run must match apart from the signature and the signer
    // column.
    const QString plainOut = folder.dir.filePath(QStringLiteral("plain"));
    const test::ProgramRun plain = test::runMonit12(folder.batch({}, plainOut));
    EXPECT_EQ(plain.exitCode, 1) << plain.err.toStdString();

    const std::vector<QStringList> summary
        = test::parseCsv(test::readFile(folder.out + QStringLiteral("/summary.csv")));
    const std::vector<QStringList> plainSummary
        = test::parseCsv(test::readFile(plainOut + QStringLiteral("/summary.csv")));
    // One header row plus one row per data file; the failed file has a row too, hence the i + 1
    // indexing below.
    ASSERT_EQ(summary.size(), folder.files.size() + 1);
    ASSERT_EQ(plainSummary.size(), summary.size());
    EXPECT_EQ(summary.front(), signedHeader());
    const qsizetype signerColumn = signedHeader().indexOf(QStringLiteral("signer"));
    const QJsonArray json
        = QJsonDocument::fromJson(test::readFile(folder.out + QStringLiteral("/summary.json")))
              .array();
    ASSERT_EQ(json.size(), qsizetype(folder.files.size()));

    for (std::size_t i = 0; i < folder.files.size(); ++i) {
        // Files with no expected error are written and signed; a failed file gets an empty signer
        // in both the CSV and the JSON.
        const bool written = folder.files[i].expectedError.empty();
        const QString signer = written ? kMarioRossi : QString();
        SCOPED_TRACE(folder.files[i].name);
        EXPECT_EQ(summary[i + 1][signerColumn], signer);
        EXPECT_EQ(json[qsizetype(i)].toObject().value(QStringLiteral("signer")).toString(), signer);
        // Signing changes nothing else the summary says.
        QStringList rest = summary[i + 1];
        rest.removeAt(signerColumn);
        EXPECT_EQ(rest, plainSummary[i + 1]);
        // Keeps the "/name.pdf" tail after `out` and puts it under the unsigned run's folder.
        const QString plainPdf = plainOut + folder.pdf(i).mid(folder.out.size());
        EXPECT_EQ(QFile::exists(folder.pdf(i)), written);
        if (!written)
            continue;
        expectVerified(folder.pdf(i), kMarioRossi, "none");
        expectOpensslAccepts(folder.pdf(i));
        const std::string bytes = test::readBytes(folder.pdf(i).toStdString());
        const std::string statement = test::readBytes(plainPdf.toStdString());
        // The signed file must begin with the unsigned PDF's bytes unchanged; the signature is
        // appended after them.
        EXPECT_EQ(bytes.compare(0, statement.size(), statement), 0) << "not the statement, signed";
    }

    // Each JSON row's keys, in order, must equal the signed CSV header, once the helper has
    // validated the file against the schema.
    for (const QStringList &keys : jsonKeysAfterValidation(folder.out))
        EXPECT_EQ(keys, signedHeader());
    // The unsigned run's header is the signed one without the signer column, in both the CSV and
    // the JSON.
    QStringList plainHeader = signedHeader();
    plainHeader.removeAt(signerColumn);
    EXPECT_EQ(plainSummary.front(), plainHeader);
    for (const QStringList &keys : jsonKeysAfterValidation(plainOut))
        EXPECT_EQ(keys, plainHeader);
}

// Many more statements than workers: each worker's channel carries many signatures made on the
// token the run holds.
TEST_F(SigningBatch, ATokensKeySignsEveryStatementOfAManyFileBatch)
{
    // A SoftHSM token labelled "firma", initialised with kTokenPin, holding a signer made from the
    // p256 key.
    test::SoftHsmToken token;
    token.addToken("firma", kTokenPin);
    token.addSigner("firma", kTokenPin, "p256", "Anna");
    // Forty statements across two jobs, with no expected errors, so the run must exit with 0 and
    // print exactly the forty-statement count.
    const BatchFolder folder(test::generateDataFiles(40, 0, 12));
    const test::ProgramRun run = test::runMonit12(folder.batch(folder.token()));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, "40 prospetti, 0 errori\n");
    const std::vector<QStringList> summary
        = test::parseCsv(test::readFile(folder.out + QStringLiteral("/summary.csv")));
    ASSERT_EQ(summary.size(), folder.files.size() + 1);
    const qsizetype signerColumn = signedHeader().indexOf(QStringLiteral("signer"));
    for (std::size_t i = 0; i < folder.files.size(); ++i) {
        SCOPED_TRACE(folder.files[i].name);
        EXPECT_EQ(summary[i + 1][signerColumn], kAnnaBianchi);
        expectVerified(folder.pdf(i), kAnnaBianchi, "none");
    }
}

TEST_F(SigningBatch, EveryStatementCarriesATimestamp)
{
    // A local timestamp server in "grant" mode, whose URL is passed with --tsa; every verified
    // file must show a masked timestamp instead of "none".
    const test::TimestampServer server("grant");
    const BatchFolder folder(test::generateDataFiles(3, 0, 13));
    const test::ProgramRun run
        = test::runMonit12(folder.batch(folder.p12(QStringLiteral("p256.p12"))
            + QStringList { QStringLiteral("--tsa"), QString::fromStdString(server.url()) }));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (std::size_t i = 0; i < folder.files.size(); ++i)
        expectVerified(folder.pdf(i), kAnnaBianchi, "TIME");
}

// A timestamp server that cannot be reached fails each statement with its reason: no unsigned
// file passes for a signed one.
TEST_F(SigningBatch, AnUnreachableTimestampServerFailsEveryStatement)
{
    const BatchFolder folder(test::generateDataFiles(2, 0, 14));
    // closedPort gives a port where nothing listens, so the connection is refused.
    const std::string url = "http://127.0.0.1:" + std::to_string(test::closedPort()) + "/";
    const test::ProgramRun run = test::runMonit12(folder.batch(
        folder.p12() + QStringList { QStringLiteral("--tsa"), QString::fromStdString(url) }));
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    const std::vector<QStringList> summary
        = test::parseCsv(test::readFile(folder.out + QStringLiteral("/summary.csv")));
    // A header plus two rows: both statements are listed with the connection error, and no PDF is
    // left for either.
    ASSERT_EQ(summary.size(), 3u);
    const qsizetype errorColumn = signedHeader().indexOf(QStringLiteral("error"));
    for (std::size_t i = 0; i < folder.files.size(); ++i) {
        EXPECT_EQ(summary[i + 1][errorColumn],
            QString::fromStdString(
                "the timestamp server " + url + " could not be reached: Connection refused"));
        EXPECT_FALSE(QFile::exists(folder.pdf(i))) << folder.files[i].name;
    }
}

// Asked on the terminal, the password is asked once for the whole batch, not by each worker.
TEST_F(SigningBatch, AsksForThePasswordOnceOnTheTerminal)
{
    // No --pin-file is given, so the program must ask for the p256.p12 password on the terminal.
    const BatchFolder folder(test::generateDataFiles(4, 0, 16));
    std::vector<std::string> arguments;
    for (const QString &argument :
        folder.batch({ QStringLiteral("--p12"), QString::fromStdString(pkiFile("p256.p12")) }))
        arguments.push_back(argument.toStdString());
    const std::string prompt = "Password of " + pkiFile("p256.p12") + ": ";
    // The helper runs the program on a pseudo-terminal and types the password and a newline after
    // the prompt appears; `shown` is everything the terminal displayed.
    const test::TerminalRun run
        = test::runOnATerminal(MONIT12_BINARY, arguments, prompt, test::p12Password() + "\n");
    EXPECT_EQ(run.status, 0) << run.shown;
    const std::size_t asked = run.shown.find(prompt);
    EXPECT_NE(asked, std::string::npos) << run.shown;
    // A second search starting one byte past the first match must find nothing: the prompt
    // appeared once. The password itself must never be echoed.
    EXPECT_EQ(run.shown.find(prompt, asked + 1), std::string::npos) << run.shown;
    EXPECT_EQ(run.shown.find(test::p12Password()), std::string::npos) << run.shown;
    for (std::size_t i = 0; i < folder.files.size(); ++i)
        expectVerified(folder.pdf(i), kAnnaBianchi, "none");
}

// One way a key is refused: `key` builds the key arguments from the folder, since the password and
// PIN files live in its temporary directory; `message` is the exact error line after "monit12: ".
struct RefusalRow
{
    std::string name;
    std::function<QStringList(const BatchFolder &)> key;
    std::string message;
    int logins; // C_Login calls the fake token counts; -1 where no token is used
};

class RefusedKey : public testing::TestWithParam<RefusalRow>
{
};

// Every row runs with the fake module told, through the environment, to answer C_Login with
// CKR_PIN_INCORRECT and to record each login as a line in `logins`. The p12 rows load no token, so
// the variables do nothing for them. They are set before the run so that the child inherits them,
// and removed right after.
TEST_P(RefusedKey, StopsTheBatchBeforeAnyStatement)
{
    const RefusalRow &row = GetParam();
    const test::TempDir scratch;
    const std::string logins = scratch.path("logins");
    ::setenv("MONIT12_FAKE_LOGIN", std::to_string(CKR_PIN_INCORRECT).c_str(), 1);
    ::setenv("MONIT12_FAKE_LOGIN_COUNT", logins.c_str(), 1);
    const BatchFolder folder(test::generateDataFiles(4, 0, 15));
    const test::ProgramRun run = test::runMonit12(folder.batch(row.key(folder)));
    ::unsetenv("MONIT12_FAKE_LOGIN");
    ::unsetenv("MONIT12_FAKE_LOGIN_COUNT");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.toStdString(), "monit12: " + row.message + "\n");
    EXPECT_EQ(run.out, QByteArray());
    // The output folder must hold only the batch's lock file: no statement and no summary was
    // written.
    EXPECT_EQ(test::entries(folder.out), QStringList { QStringLiteral(".monit12-batch.lock") })
        << "a statement or summary written";
    // Rows with -1 skip the count. For the token row, a single recorded login shows the refused
    // PIN is tried once for the batch rather than once per worker.
    if (row.logins >= 0) {
        std::ifstream log(logins);
        // Counts the newlines in the log; if the file was never created, the stream fails and the
        // count is zero.
        EXPECT_EQ(std::count(std::istreambuf_iterator<char>(log), {}, '\n'), row.logins);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, RefusedKey,
    testing::Values(RefusalRow { "WrongTokenPin",
                        [](const BatchFolder &f) { return f.token(MONIT12_FAKE_PKCS11_MODULE); },
                        "the token \"fake\" refused the PIN (CKR_PIN_INCORRECT)", 1 },
        RefusalRow { "WrongP12Password",
            [](const BatchFolder &f) {
                // p12() plus a password file holding "wrong" in place of the real one.
                QStringList key = f.p12();
                key.back() = f.dir.filePath(QStringLiteral("wrong"));
                test::writeFile(key.back(), "wrong");
                return key;
            },
            "the password of " + pkiFile("rsa2048.p12") + " is wrong", -1 },
        RefusalRow { "ExpiredCertificate",
            [](const BatchFolder &f) { return f.p12(QStringLiteral("expired.p12")); },
            "the certificate of Scaduto expired on 2020-12-31", -1 }),
    test::rowName<RefusalRow>);

} // namespace
} // namespace monit12
