/*
 * Builds the key source from the command line's signing options. It then opens that key with a
 * password or PIN taken from the pin file or asked on the terminal.
 */
#include "app/cli/command_line_key.h"

#include "app/cli/secret_input.h"
#include "export/export_error.h"

namespace monit12 {

KeySource keySourceOf(const SignRequest &sign)
{
    return { localPath(sign.p12File), localPath(sign.pkcs11Module), sign.tokenLabel.toStdString(),
        sign.keyLabel.toStdString() };
}

std::unique_ptr<SigningKey> openCommandLineKey(const SignRequest &sign, Secret *kept)
{
    const KeySource source = keySourceOf(sign);
    Secret secret;
    if (!sign.pinFile.isEmpty())
        readSecretFile(localPath(sign.pinFile), secret);
    else
        askSecret(source.isToken() ? "PIN of the token: " : "Password of " + source.p12File + ": ",
            secret);
    std::unique_ptr<SigningKey> key = openSigningKey(source, secret.text());
    // The secret reaches `kept` only after the key has opened; if openSigningKey throws, nothing
    // is handed on.
    if (kept)
        kept->text() = secret.text(); // within the room it reserved: no copy left behind
    return key;
}

} // namespace monit12
