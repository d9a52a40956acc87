/*
 * Signs a PDF from the command line. It refuses an output that names the input, reads the whole
 * PDF, and opens the key, asking for its secret. It then signs with the current time and the
 * optional timestamp server, and writes the result atomically. Every exception ends as a message
 * on standard error and an exit status.
 */
#include "app/cli/sign_run.h"

#include "app/cli/command_line_key.h"
#include "app/common/run_error.h"
#include "export/export_error.h"
#include "files/atomic_file.h"
#include "signing/pdf_signing.h"
#include "signing/signer_identity.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace monit12 {

namespace {

std::string readPdf(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw RunError(
            QStringLiteral("cannot read %1: %2")
                .arg(shownPath(pathFromLocal(path)), QString::fromLocal8Bit(std::strerror(errno))));
    // in.bad() catches a read error midway; reaching the end of the file is not treated as an
    // error.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw RunError(QStringLiteral("cannot read %1").arg(shownPath(pathFromLocal(path))));
    return bytes;
}

// The same file under another name (a link) is the same file: device and inode compared.
void checkOutputIsNotInput(const std::string &input, const std::string &output)
{
    // The error code keeps equivalent from throwing when the output does not exist yet; equivalent
    // then returns false and signing goes on.
    std::error_code missing;
    if (std::filesystem::equivalent(input, output, missing))
        throw UsageError(QStringLiteral("--out names the file to sign: %1")
                             .arg(shownPath(pathFromLocal(output))));
}

} // namespace

int runSign(const CommandLine &line)
{
    const SignRequest &sign = line.sign;
    const std::string input = localPath(sign.input);
    const std::string output = localPath(line.output);
    try {
        // This check and the reading come before the key is opened, so a mistaken --out or an
        // unreadable input is reported without asking for a password.
        checkOutputIsNotInput(input, output);
        const std::string pdf = readPdf(input);
        const std::unique_ptr<SigningKey> key = openCommandLineKey(sign);
        const std::string signedPdf
            = signPdf(pdf, *key, { std::time(nullptr), sign.timestampUrl.toStdString() });
        try {
            writeFileAtomically(output, signedPdf);
        } catch (const AtomicFileError &error) {
            throwWriteError(error);
        }
        std::printf(
            "%s: signed by %s\n", qPrintable(line.output), signerName(key->certificate()).c_str());
        return 0;
    } catch (const RunError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return error.exitStatus();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}

} // namespace monit12
