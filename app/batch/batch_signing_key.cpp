/*
 * Opens the --sign key through openCommandLineKey, collecting the password or PIN into the
 * caller's `secret`, and turns a SigningError into a RunError with the same text.
 */
#include "app/batch/batch_signing_key.h"

#include "app/cli/command_line_key.h"
#include "app/common/run_error.h"
#include "signing/signing_error.h"

namespace monit12 {

std::unique_ptr<SigningKey> openBatchSigningKey(const CommandLine &line, Secret &secret)
{
    try {
        return openCommandLineKey(line.sign, &secret);
    } catch (const SigningError &error) {
        throw RunError(QString::fromStdString(error.what()));
    }
}

} // namespace monit12
