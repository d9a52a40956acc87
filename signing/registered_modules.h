// What the key chooser offers: the PKCS#11 modules registered with p11-kit on this system, and
// the tokens of one module with the certificates that have a key beside them, read without a PIN.
#pragma once

#include <string>
#include <vector>

namespace monit12 {

struct RegisteredModule
{
    std::string name; // the name of its p11-kit configuration file, e.g. "softhsm2"
    std::string path; // the module's file, as openTokenKey takes it
};

// Those p11-kit reads in its configuration (system and user), but for those that only hold
// trusted certificates; none started.
std::vector<RegisteredModule> registeredModules();

struct TokenCertificate
{
    std::string label; // CKA_LABEL
    std::string subject; // e.g. "CN=Mario Rossi,O=Comune di Prova,C=IT"
    std::string signer; // as signatures name it: "Mario Rossi (RSSMRA80A01H501U)"
};

struct TokenContents
{
    std::string label;
    std::vector<TokenCertificate> certificates;
};

// Every token present in the module by label, with the certificates whose CKA_ID is that of a key
// object visible without logging in (a private key, or the public key a card shows for it). Throws
// SigningError when the module cannot be used.
std::vector<TokenContents> listTokens(const std::string &modulePath);

} // namespace monit12
