// SoftHSM2 tokens private to one test: a store in a folder of its own with its own configuration,
// named to the module through SOFTHSM2_CONF for this process and its children; keys and
// certificates come from the test PKI made at build time. Everything is removed with the object.
#pragma once

#include "tests/data/temp_dir.h"

#include <string>

namespace monit12::test {

inline const std::string softHsmModule = "/usr/lib/softhsm/libsofthsm2.so";

// A file of the test PKI (see make-test-pki), e.g. "rsa2048.pem".
std::string testPkiFile(const std::string &name);

class SoftHsmToken
{
public:
    SoftHsmToken();
    ~SoftHsmToken();
    SoftHsmToken(const SoftHsmToken &) = delete;
    SoftHsmToken &operator=(const SoftHsmToken &) = delete;

    // A new token in the next free slot.
    void addToken(const std::string &token, const std::string &pin);
    // The PKI's NAME.key as a private key with its public key beside it, as a card shows one,
    // both with `id` and `label`; with `pinEachUse` the key asks for the PIN at every signature.
    void addKey(const std::string &token, const std::string &pin, const std::string &name,
        const std::string &id, const std::string &label, bool pinEachUse = false);
    // The private key alone, as an import of a key file leaves it: nothing shows before login.
    void addPrivateKeyOnly(const std::string &token, const std::string &pin,
        const std::string &name, const std::string &id, const std::string &label);
    // A certificate file of the PKI (e.g. "ca.pem") with `id` and `label`.
    void addCertificate(const std::string &token, const std::string &pin, const std::string &file,
        const std::string &id, const std::string &label);
    // A signer as the tests use it: NAME's key and certificate (id 01) and the chain, ca and root.
    void addSigner(const std::string &token, const std::string &pin, const std::string &name,
        const std::string &label);

private:
    void writeObject(const std::string &token, const std::string &pin, const std::string &file,
        const std::string &type, const std::string &id, const std::string &label,
        bool pinEachUse = false);

    TempDir m_folder;
};

} // namespace monit12::test
