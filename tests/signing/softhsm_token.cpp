/*
 * Sets up SoftHSM2 tokens for one test by running command-line tools. The constructor writes a
 * configuration that points at a token folder inside the object's temporary folder and names it
 * through SOFTHSM2_CONF, which the tools started later inherit. addToken must run before any
 * object is written to that token label. Objects are then written with pkcs11-tool under the user
 * PIN, and addSigner combines a key, its certificate and the chain. Each tool's output goes to one
 * log file, whose contents a failure throws with.
 */
#include "tests/signing/softhsm_token.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace monit12::test {

namespace {

// Runs a tool with its output in `log`; throws with that output when it fails.
void run(const std::vector<std::string> &arguments, const std::string &log)
{
    // The child sends stdout and stderr to the log and truncates it, so a thrown message shows
    // only this tool's output. Exit code 126 marks a failed redirect and 127 a program that could
    // not start.
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char *> argv;
        for (const std::string &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        if (!std::freopen(log.c_str(), "w", stdout) || ::dup2(::fileno(stdout), 2) < 0)
            ::_exit(126);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    // A failed fork, a failed wait, death by a signal or any nonzero exit all throw.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)
        || WEXITSTATUS(status) != 0) {
        std::ostringstream output;
        output << std::ifstream(log).rdbuf();
        throw std::runtime_error(arguments.front() + " failed: " + output.str());
    }
}

} // namespace

std::string testPkiFile(const std::string &name)
{
    return std::string(MONIT12_TEST_PKI_DIR) + "/" + name;
}

SoftHsmToken::SoftHsmToken()
{
    std::filesystem::create_directory(m_folder.path("tokens"));
    const std::string config = m_folder.write("softhsm2.conf",
        "directories.tokendir = " + m_folder.path("tokens")
            + "\nobjectstore.backend = file\nlog.level = ERROR\n");
    ::setenv("SOFTHSM2_CONF", config.c_str(), 1);
}

SoftHsmToken::~SoftHsmToken()
{
    ::unsetenv("SOFTHSM2_CONF");
}

void SoftHsmToken::addToken(const std::string &token, const std::string &pin)
{
    // --free takes the first uninitialised slot. The security officer PIN is derived from the user
    // PIN, e.g. "1234" gives "so-1234".
    run({ "softhsm2-util", "--init-token", "--free", "--label", token, "--so-pin", "so-" + pin,
            "--pin", pin },
        m_folder.path("log"));
}

void SoftHsmToken::writeObject(const std::string &token, const std::string &pin,
    const std::string &file, const std::string &type, const std::string &id,
    const std::string &label, bool pinEachUse)
{
    std::vector<std::string> command { "pkcs11-tool", "--module", softHsmModule, "--token-label",
        token, "--login", "--pin", pin, "--write-object", file, "--type", type, "--id", id,
        "--label", label };
    // --always-auth sets CKA_ALWAYS_AUTHENTICATE, so each use of the key needs a context-specific
    // login.
    if (pinEachUse)
        command.push_back("--always-auth");
    run(command, m_folder.path("log"));
}

void SoftHsmToken::addKey(const std::string &token, const std::string &pin, const std::string &name,
    const std::string &id, const std::string &label, bool pinEachUse)
{
    // The public key is derived from the PKI's key file with openssl and written with the same id
    // and label as the private key, so tools pair them; it never gets --always-auth.
    const std::string publicKey = m_folder.path(name + ".pub");
    run({ "openssl", "pkey", "-in", testPkiFile(name + ".key"), "-pubout", "-out", publicKey },
        m_folder.path("log"));
    writeObject(token, pin, testPkiFile(name + ".key"), "privkey", id, label, pinEachUse);
    writeObject(token, pin, publicKey, "pubkey", id, label);
}

void SoftHsmToken::addPrivateKeyOnly(const std::string &token, const std::string &pin,
    const std::string &name, const std::string &id, const std::string &label)
{
    writeObject(token, pin, testPkiFile(name + ".key"), "privkey", id, label);
}

void SoftHsmToken::addCertificate(const std::string &token, const std::string &pin,
    const std::string &file, const std::string &id, const std::string &label)
{
    writeObject(token, pin, testPkiFile(file), "cert", id, label);
}

void SoftHsmToken::addSigner(const std::string &token, const std::string &pin,
    const std::string &name, const std::string &label)
{
    // The signer's key and certificate share id 01; the chain certificates take 10 and 11, so a
    // lookup by id 01 does not find them.
    addKey(token, pin, name, "01", label);
    addCertificate(token, pin, name + ".pem", "01", label);
    addCertificate(token, pin, "ca.pem", "10", "ca");
    addCertificate(token, pin, "root.pem", "11", "root");
}

} // namespace monit12::test
