/*
 * Reports what can be picked as a signing key: the PKCS#11 modules p11-kit has registered, minus
 * trust-policy ones, and for one module path the tokens present with the certificates that look
 * usable for signing, sorted by token label. Each token is read through its own TokenSession while
 * the module stays loaded for the whole listing.
 */
#include "signing/registered_modules.h"

#include "signing/openssl_handles.h"
#include "signing/pkcs11_module.h"
#include "signing/signer_identity.h"
#include "signing/token_session.h"
#include "signing/token_slots.h"

#include <p11-kit/p11-kit.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>

namespace monit12 {

namespace {

std::string takeString(char *owned)
{
    // Frees the string p11-kit handed over once it is copied; a null pointer gives an empty
    // string.
    const std::unique_ptr<char, decltype(&std::free)> text(owned, &std::free);
    return owned ? owned : "";
}

std::string subjectOf(X509 *certificate)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> text(BIO_new(BIO_s_mem()), &BIO_free);
    if (!text
        || X509_NAME_print_ex(text.get(), X509_get_subject_name(certificate), 0,
               XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB)
            < 0)
        return {};
    char *data = nullptr;
    const long length = BIO_get_mem_data(text.get(), &data);
    return std::string(data, std::size_t(length));
}

X509Ptr certificateOf(const std::string &der)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(der.data());
    // Null when the DER does not parse; such certificates are skipped.
    return X509Ptr(d2i_X509(nullptr, &bytes, long(der.size())));
}

TokenContents contentsOf(const Pkcs11Module &module, const Token &token)
{
    TokenContents contents { token.label, {} };
    TokenSession session(module, token.slot, token.label);
    std::set<std::string> keyIds;
    // CKA_IDs of private and public keys alike; a certificate belongs to a key when its CKA_ID
    // matches one.
    for (const CK_OBJECT_CLASS keyClass : { CKO_PRIVATE_KEY, CKO_PUBLIC_KEY }) {
        for (const CK_OBJECT_HANDLE key : session.find(keyClass)) {
            if (std::string id = session.attribute(key, CKA_ID); !id.empty())
                keyIds.insert(std::move(id));
        }
    }
    // A token that shows no key before the login (a key imported alone, without its public
    // half) still offers its signers' certificates: those of no authority.
    const bool keysHidden = keyIds.empty();
    for (const CK_OBJECT_HANDLE object : session.find(CKO_CERTIFICATE)) {
        const X509Ptr certificate = certificateOf(session.attribute(object, CKA_VALUE));
        if (!certificate)
            continue;
        // X509_check_ca returns 0 only for a certificate that is no authority.
        if (keyIds.count(session.attribute(object, CKA_ID))
            || (keysHidden && X509_check_ca(certificate.get()) == 0))
            contents.certificates.push_back({ session.attribute(object, CKA_LABEL),
                subjectOf(certificate.get()), signerName(certificate.get()) });
    }
    return contents;
}

} // namespace

std::vector<RegisteredModule> registeredModules()
{
    std::vector<RegisteredModule> found;
    CK_FUNCTION_LIST **modules = p11_kit_modules_load(nullptr, P11_KIT_MODULE_UNMANAGED);
    if (!modules)
        return found;
    for (CK_FUNCTION_LIST **module = modules; *module; ++module) {
        // The system's trusted certificates (p11-kit-trust) are there for checking, not signing.
        if (takeString(p11_kit_config_option(*module, "trust-policy")) == "yes")
            continue;
        RegisteredModule entry { takeString(p11_kit_module_get_name(*module)),
            takeString(p11_kit_module_get_filename(*module)) };
        // Modules without a file name are left out, as they could not be opened by path.
        if (!entry.path.empty())
            found.push_back(std::move(entry));
    }
    p11_kit_modules_release(modules);
    return found;
}

std::vector<TokenContents> listTokens(const std::string &modulePath)
{
    const Pkcs11Module module(modulePath);
    std::vector<TokenContents> tokens;
    for (const Token &token : tokensPresent(module))
        tokens.push_back(contentsOf(module, token));
    // std::sort is not stable: tokens sharing a label come out in no set order.
    std::sort(tokens.begin(), tokens.end(),
        [](const TokenContents &a, const TokenContents &b) { return a.label < b.label; });
    return tokens;
}

} // namespace monit12
