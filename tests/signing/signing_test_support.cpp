/*
 * Gathers helpers the signing tests share. Lazily built fixtures last for the whole process: a
 * temporary folder, an NSS database that trusts the test root, and the statement PDF. External
 * programs run either through QProcess with no input, or on a pseudo-terminal that answers one
 * prompt. A parser cuts each signature out of a signed PDF by its /ByteRange. A timestamp server
 * runs as a child process and passes back its port through a file in the shared folder.
 */
#include "tests/signing/signing_test_support.h"

#include "tests/data/temp_dir.h"

#include <QProcess>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <pty.h>
#include <regex>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace monit12::test {

namespace {

// One folder for the whole process, made on first use; the NSS database and the timestamp servers'
// port files live in it.
const TempDir &folder()
{
    static const TempDir dir;
    return dir;
}

void mustRun(const std::string &program, const std::vector<std::string> &arguments)
{
    const ToolRun run = runProgram(program, arguments);
    if (run.status != 0)
        throw std::runtime_error(program + " failed: " + run.err);
}

} // namespace

std::string pkiFile(const std::string &name)
{
    return MONIT12_TEST_PKI_DIR "/" + name;
}

std::string p12Password()
{
    return readBytes(pkiFile("p12-password"));
}

// Built only on the first call: an empty-password database with the test root trusted as a CA in
// all three certutil trust fields. Later calls return the same "sql:" path.
const std::string &nssDatabase()
{
    static const std::string database = [] {
        const std::string dir = folder().path("nss");
        mustRun("mkdir", { dir });
        mustRun("certutil", { "-N", "-d", "sql:" + dir, "--empty-password" });
        mustRun("certutil",
            { "-A", "-d", "sql:" + dir, "-n", "root", "-t", "CT,C,C", "-i", pkiFile("root.pem") });
        return "sql:" + dir;
    }();
    return database;
}

const std::string &statementPdf()
{
    // Read once; if the file is missing, readBytes throws on the first call.
    static const std::string pdf = readBytes(MONIT12_TEST_STATEMENT);
    return pdf;
}

std::string readBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // The stream's state after the write catches both a file that could not be opened and a failed
    // write.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

ToolRun runProgram(const std::string &program, const std::vector<std::string> &arguments)
{
    QStringList list;
    for (const std::string &argument : arguments)
        list << QString::fromStdString(argument);
    QProcess process;
    // Input comes from the null device, so a program that asks for input reads end of file instead
    // of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QString::fromStdString(program), list);
    const bool finished = process.waitForFinished(60000);
    ToolRun run;
    // A run past 60 s or a crash gives -1; otherwise the status is the program's own exit code.
    run.status = finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

TerminalRun runOnATerminal(const std::string &program, std::vector<std::string> arguments,
    const std::string &prompt, const std::string &typed)
{
    // argv points into these local copies, which stay alive until execv in the child.
    std::string executable = program;
    std::vector<char *> argv { executable.data() };
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int terminal = -1;
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    // execv takes `program` as a path, without a PATH search; 127 reports a program that could not
    // start.
    if (pid == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    TerminalRun run;
    bool answered = false;
    char chunk[256];
    // Reads until the terminal reports end or an error, which on Linux follows once the child's
    // side closes. The prompt is searched in all text so far, so one split across reads is still
    // found; answered is set only after the whole of `typed` was written.
    for (ssize_t n; (n = ::read(terminal, chunk, sizeof chunk)) > 0;) {
        run.shown.append(chunk, std::size_t(n));
        if (!answered && run.shown.find(prompt) != std::string::npos)
            answered = ::write(terminal, typed.data(), typed.size()) == ssize_t(typed.size());
    }
    ::close(terminal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::vector<EmbeddedSignature> embeddedSignatures(const std::string &pdf)
{
    // Only ranges that start at 0 match; the groups are the gap's start, its end and the length
    // after it.
    static const std::regex byteRange(R"(/ByteRange \[0 (\d+) +(\d+) +(\d+) *\])");
    std::vector<EmbeddedSignature> signatures;
    for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), byteRange);
         it != std::sregex_iterator(); ++it) {
        const std::size_t holeStart = std::stoul((*it)[1]);
        const std::size_t holeEnd = std::stoul((*it)[2]);
        const std::size_t tail = std::stoul((*it)[3]);
        // E.g. [0 840 17226 500] needs '<' at 840, '>' at 17225, and 17226 + 500 no larger than
        // the file.
        if (holeEnd + tail > pdf.size() || pdf[holeStart] != '<' || pdf[holeEnd - 1] != '>')
            throw std::runtime_error("a /ByteRange that does not frame its /Contents");
        std::string cms;
        // Decodes every hex pair between the brackets, padding zeros included.
        for (std::size_t i = holeStart + 1; i + 1 < holeEnd - 1; i += 2)
            cms += char(std::stoi(pdf.substr(i, 2), nullptr, 16));
        signatures.push_back(
            { pdf.substr(0, holeStart) + pdf.substr(holeEnd, tail), std::move(cms) });
    }
    return signatures;
}

TimestampServer::TimestampServer(const std::string &mode)
{
    // Removing an old port file first makes the loop below wait for this server's own port.
    const std::string portFile = folder().path("tsa-port-" + mode);
    ::unlink(portFile.c_str());
    const std::string pki = MONIT12_TEST_PKI_DIR;
    m_pid = ::fork();
    if (m_pid == 0) {
        ::execlp("python3", "python3", MONIT12_SOURCE_DIR "/tests/signing/tsa_responder.py",
            pki.c_str(), mode.c_str(), portFile.c_str(), nullptr);
        ::_exit(127);
    }
    // 200 tries 50 ms apart wait up to 10 s. If no port shows up, the child is stopped here, since
    // a throwing constructor runs no destructor.
    for (int tries = 0; tries < 200; ++tries) {
        std::ifstream port(portFile);
        std::string number;
        if (port >> number) {
            m_url = "http://127.0.0.1:" + number + "/";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
    throw std::runtime_error("the timestamp server did not start");
}

TimestampServer::~TimestampServer()
{
    // A failed fork leaves -1, and kill with -1 would signal every process this user may signal.
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
}

int closedPort()
{
    // Binding port 0 lets the kernel choose a free port, which getsockname reads back; the socket
    // is closed without ever listening.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

} // namespace monit12::test
