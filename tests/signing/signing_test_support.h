// What the signing tests share: the test PKI, a statement PDF written by the program, a
// timestamp server, and the signatures a signed PDF carries.
#pragma once

#include <string>
#include <vector>

namespace monit12::test {

// A file of the test PKI (see make-test-pki), made in the build tree.
std::string pkiFile(const std::string &name);
// The password of every .p12 file of the test PKI.
std::string p12Password();

// An NSS database trusting the test root, for pdfsig; "sql:/path".
const std::string &nssDatabase();

// The statement of examples/KESTRAVO.TXT as `monit12 --pdf` wrote it at build time.
const std::string &statementPdf();

std::string readBytes(const std::string &path);
void writeBytes(const std::string &path, const std::string &bytes);

struct ToolRun
{
    int status = -1; // -1: it did not run or end normally
    std::string out;
    std::string err;
};
// Runs a program with `arguments`, no input, and waits up to a minute.
ToolRun runProgram(const std::string &program, const std::vector<std::string> &arguments);

// Everything a terminal shows while `program` runs on it until it ends, `typed` sent once
// `prompt` shows; status -1 when it did not end normally.
struct TerminalRun
{
    int status = -1;
    std::string shown;
};
TerminalRun runOnATerminal(const std::string &program, std::vector<std::string> arguments,
    const std::string &prompt, const std::string &typed);

// One signature of a signed PDF: the bytes its /ByteRange covers and its CMS (DER).
struct EmbeddedSignature
{
    std::string signedBytes;
    std::string cms;
};
// In the order of the file's revisions.
std::vector<EmbeddedSignature> embeddedSignatures(const std::string &pdf);

// tsa_responder.py on 127.0.0.1 in one of its modes ("grant", "http-error", "reject").
class TimestampServer
{
public:
    explicit TimestampServer(const std::string &mode);
    ~TimestampServer();
    TimestampServer(const TimestampServer &) = delete;
    TimestampServer &operator=(const TimestampServer &) = delete;

    std::string url() const { return m_url; }

private:
    int m_pid = -1;
    std::string m_url;
};

// A port of 127.0.0.1 on which nothing listens.
int closedPort();

} // namespace monit12::test
