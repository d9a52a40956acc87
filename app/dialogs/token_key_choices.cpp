#include "app/dialogs/token_key_choices.h"

#include "signing/registered_modules.h"

#include <exception>

namespace monit12 {

std::vector<TokenKeyChoice> tokenKeyChoices()
{
    std::vector<TokenKeyChoice> choices;
    for (const RegisteredModule &module : registeredModules()) {
        std::vector<TokenContents> tokens;
        try {
            tokens = listTokens(module.path);
        } catch (const std::exception &) {
            continue;
        }
        for (const TokenContents &token : tokens)
            for (const TokenCertificate &certificate : token.certificates) {
                KeySource source;
                source.pkcs11Module = module.path;
                source.tokenLabel = token.label;
                // A token with one key needs no label; the key beside a certificate is
                // usually labelled as it is.
                if (token.certificates.size() > 1)
                    source.keyLabel = certificate.label;
                // Named as signatures name their signer, so that the person knows the entry.
                const std::string &name
                    = certificate.signer.empty() ? certificate.subject : certificate.signer;
                choices.push_back({ QString::fromStdString(name)
                        + QStringLiteral(" - %1 (%2)")
                              .arg(QString::fromStdString(token.label),
                                  QString::fromStdString(module.name)),
                    source });
            }
    }
    return choices;
}

} // namespace monit12
