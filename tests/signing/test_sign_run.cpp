// monit12 --sign as a user runs it: the signed file and its message, the refusals with their exit
// status and nothing written, and the password kept out of every output.
#include "tests/data/table_rows.h"
#include "tests/data/temp_dir.h"
#include "tests/signing/signing_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace monit12 {
namespace {

using test::pkiFile;
using test::PrintTo;

// A folder holding in.pdf (a statement) and the password file; out.pdf is where runs write.
struct SignFolder
{
    // Members are initialised in declaration order, so dir has to stay first: in, out and password
    // are all built from it.
    test::TempDir dir;
    // in is the path that write returns, and it holds the statement bytes that later tests compare
    // against to show the input was never touched.
    std::string in = dir.write("in.pdf", test::statementPdf());
    // out is only named, not created, so a refusal shows up as the file still not existing.
    std::string out = dir.path("out.pdf");
    std::string password = dir.write("password", test::p12Password());
};

// Without a controlling terminal, as from a service or a scheduled job.
test::ToolRun runSign(const std::vector<std::string> &arguments)
{
    // setsid starts the program in a new session with no controlling terminal. With -w, setsid
    // waits and returns the program's own exit status, which the tests compare.
    std::vector<std::string> all { "-w", MONIT12_BINARY, "--sign" };
    all.insert(all.end(), arguments.begin(), arguments.end());
    return test::runProgram("setsid", all);
}

TEST(SignRun, WritesTheSignedFileAndNamesTheSigner)
{
    const SignFolder folder;
    const test::ToolRun run = runSign({ folder.in, "--out", folder.out, "--p12",
        pkiFile("rsa2048.p12"), "--pin-file", folder.password });
    EXPECT_EQ(run.status, 0) << run.err;
    // Standard output is one line: the output path, then the signer's name and code taken from the
    // certificate in rsa2048.p12.
    EXPECT_EQ(run.out, folder.out + ": signed by Mario Rossi (RSSMRA80A01H501U)\n");
    EXPECT_EQ(run.err, "");
    const std::string pdf = test::readBytes(folder.out);
    // The original bytes must be an exact prefix of the result, so signing only appends after
    // them.
    EXPECT_EQ(pdf.compare(0, test::statementPdf().size(), test::statementPdf()), 0);
    EXPECT_EQ(test::embeddedSignatures(pdf).size(), 1u);
    // EXPECT_TRUE on == reports only pass or fail, so a mismatch does not print two whole PDFs.
    EXPECT_TRUE(test::readBytes(folder.in) == test::statementPdf()) << "the input untouched";
}

// An editor's last newline is not part of the password.
TEST(SignRun, PinFileEndingInANewline)
{
    const SignFolder folder;
    // The same password with one newline added. Status 0 below shows the newline was dropped
    // before p256.p12 was opened.
    const std::string password = folder.dir.write("password-line", test::p12Password() + "\n");
    const test::ToolRun run = runSign(
        { folder.in, "--out", folder.out, "--p12", pkiFile("p256.p12"), "--pin-file", password });
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST(SignRun, PasswordAppearsInNoOutput)
{
    const SignFolder folder;
    // Finding this distinctive text anywhere in the outputs can only mean the password leaked.
    const std::string secret = "Zq7-secret-of-the-p12";
    const std::string p12 = folder.dir.path("own.p12");
    // Builds a fresh PKCS#12 from the p384 key and certificate, with ca.pem added as a chain
    // certificate and the secret as its password, so the secret is not the fixtures' shared
    // password.
    ASSERT_EQ(test::runProgram("openssl",
                  { "pkcs12", "-export", "-inkey", pkiFile("p384.key"), "-in", pkiFile("p384.pem"),
                      "-certfile", pkiFile("ca.pem"), "-passout", "pass:" + secret, "-out", p12 })
                  .status,
        0);
    const std::string secretFile = folder.dir.write("secret", secret);
    const test::ToolRun run
        = runSign({ folder.in, "--out", folder.out, "--p12", p12, "--pin-file", secretFile });
    // ASSERT rather than EXPECT: the checks below read out.pdf, which exists only if the run
    // succeeded.
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(test::readBytes(folder.out).find(secret), std::string::npos);
    EXPECT_EQ((run.out + run.err).find(secret), std::string::npos);

    // A wrong password must be refused with status 1, and the error text must not echo it either.
    const std::string guess = "Zq7-wrong-guess";
    const test::ToolRun refused = runSign({ folder.in, "--out", folder.dir.path("other.pdf"),
        "--p12", p12, "--pin-file", folder.dir.write("guess", guess) });
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ((refused.out + refused.err).find(guess), std::string::npos) << refused.err;
}

// Asked on the terminal, the password is typed without being shown.
TEST(SignRun, AsksForThePasswordOnTheTerminal)
{
    const SignFolder folder;
    // The prompt names the p12 path. The run has no --pin-file, so the password can only come from
    // the terminal.
    const std::string prompt = "Password of " + pkiFile("p256.p12") + ": ";
    const test::TerminalRun run = test::runOnATerminal(MONIT12_BINARY,
        { "--sign", folder.in, "--out", folder.out, "--p12", pkiFile("p256.p12") }, prompt,
        test::p12Password() + "\n");
    EXPECT_EQ(run.status, 0) << run.shown;
    EXPECT_EQ(run.shown.find(prompt), 0u) << run.shown;
    // The typed password is absent from everything the terminal displayed, so it was not echoed.
    EXPECT_EQ(run.shown.find(test::p12Password()), std::string::npos) << run.shown;
    EXPECT_NE(run.shown.find("signed by Anna Bianchi"), std::string::npos) << run.shown;
}

struct RefusalRow
{
    std::string name;
    // The arguments after --sign, given the folder.
    std::function<std::vector<std::string>(const SignFolder &)> arguments;
    // 1 for a key, PDF, password or network failure, and 2 for --out naming the input, as the rows
    // below use.
    int status;
    // A function of the folder, because several messages contain paths that exist only in each
    // test's own temporary folder.
    std::function<std::string(const SignFolder &)> message;
};

class SignRefusal : public testing::TestWithParam<RefusalRow>
{
};

TEST_P(SignRefusal, WritesNothing)
{
    const RefusalRow &row = GetParam();
    // Each row gets its own fresh folder, so links and extra files from one row never reach
    // another.
    const SignFolder folder;
    const test::ToolRun run = runSign(row.arguments(folder));
    EXPECT_EQ(run.status, row.status);
    // Standard error must be exactly the message and one newline, and standard output must be
    // empty.
    EXPECT_EQ(run.err, row.message(folder) + "\n");
    EXPECT_EQ(run.out, "");
    // access returns nonzero when out.pdf does not exist, which is what a refusal must leave
    // behind.
    EXPECT_NE(::access(folder.out.c_str(), F_OK), 0) << "out.pdf written";
    EXPECT_TRUE(test::readBytes(folder.in) == test::statementPdf()) << "in.pdf changed";
}

int unreachablePort()
{
    // A function-local static, so closedPort runs once and the arguments and the expected message
    // name the same port.
    static const int port = test::closedPort();
    return port;
}

std::vector<std::string> withKey(const SignFolder &folder, const std::string &out,
    const std::string &p12, const std::string &in = {})
{
    // An empty in selects the folder's statement. Every row built here uses the folder's correct
    // password file.
    return { in.empty() ? folder.in : in, "--out", out, "--p12", pkiFile(p12), "--pin-file",
        folder.password };
}

// --out names the input through another path that `link` makes.
RefusalRow outThroughALink(const std::string &name,
    void (*link)(const std::filesystem::path &, const std::filesystem::path &))
{
    return { name,
        [link](const SignFolder &f) {
            // The link is made when the arguments are built, before the run, so the tool finds it
            // in place. create_hard_link gives the same file a second name, and create_symlink
            // gives a path that resolves to it.
            link(f.in, f.dir.path("link.pdf"));
            return withKey(f, f.dir.path("link.pdf"), "rsa2048.p12");
        },
        2,
        [](const SignFolder &f) {
            // The message names the link path as given, not the in.pdf it leads to.
            return "--out names the file to sign: " + f.dir.path("link.pdf");
        } };
}

INSTANTIATE_TEST_SUITE_P(Rows, SignRefusal,
    testing::Values(RefusalRow { "WrongPassword",
                        [](const SignFolder &f) {
                            return std::vector<std::string> { f.in, "--out", f.out, "--p12",
                                pkiFile("rsa2048.p12"), "--pin-file",
                                f.dir.write("wrong", "wrong") };
                        },
                        1,
                        [](const SignFolder &) {
                            return "the password of " + pkiFile("rsa2048.p12") + " is wrong";
                        } },
        RefusalRow { "ExpiredCertificate",
            [](const SignFolder &f) { return withKey(f, f.out, "expired.p12"); }, 1,
            [](const SignFolder &) {
                return std::string("the certificate of Scaduto expired on 2020-12-31");
            } },
        RefusalRow { "DamagedPdf",
            [](const SignFolder &f) {
                return withKey(f, f.out, "rsa2048.p12",
                    f.dir.write("damaged.pdf", test::statementPdf().substr(0, 1000)));
            },
            1,
            [](const SignFolder &) {
                return std::string("the PDF is damaged: can't find startxref");
            } },
        RefusalRow { "OutIsIn", [](const SignFolder &f) { return withKey(f, f.in, "rsa2048.p12"); },
            2, [](const SignFolder &f) { return "--out names the file to sign: " + f.in; } },
        outThroughALink("OutIsASymbolicLinkToIn", std::filesystem::create_symlink),
        outThroughALink("OutIsAHardLinkToIn", std::filesystem::create_hard_link),
        RefusalRow { "NoTerminalAndNoPinFile",
            [](const SignFolder &f) {
                return std::vector<std::string> { f.in, "--out", f.out, "--p12",
                    pkiFile("rsa2048.p12") };
            },
            1,
            [](const SignFolder &) {
                return std::string("no terminal to ask for the password or PIN on: give it with "
                                   "--pin-file FILE");
            } },
        RefusalRow { "TimestampServerUnreachable",
            [](const SignFolder &f) {
                std::vector<std::string> arguments = withKey(f, f.out, "p256.p12");
                arguments.push_back("--tsa");
                // A loopback port that refuses connections, so the timestamp request fails with
                // Connection refused.
                arguments.push_back("http://127.0.0.1:" + std::to_string(unreachablePort()) + "/");
                return arguments;
            },
            1,
            [](const SignFolder &) {
                return "the timestamp server http://127.0.0.1:" + std::to_string(unreachablePort())
                    + "/ could not be reached: Connection refused";
            } }),
    test::rowName<RefusalRow>);

} // namespace
} // namespace monit12
