// A session with one token, closed when it goes, and the objects found through it with their
// attributes read as bytes.
#pragma once

#include "signing/pkcs11_module.h"

#include <string>
#include <vector>

namespace monit12 {

class TokenSession
{
public:
    // A read-only session. Throws SigningError.
    TokenSession(const Pkcs11Module &module, CK_SLOT_ID slot, const std::string &tokenLabel);
    ~TokenSession();
    TokenSession(const TokenSession &) = delete;
    TokenSession &operator=(const TokenSession &) = delete;

    CK_SESSION_HANDLE handle() const { return m_handle; }
    CK_FUNCTION_LIST *functions() const { return m_functions; }

    // The objects of `objectClass`, with the label given unless it is empty: those visible in
    // this session (private ones only after login).
    std::vector<CK_OBJECT_HANDLE> find(CK_OBJECT_CLASS objectClass, const std::string &label = {});

    // An attribute's value; empty when the object has no such attribute or hides it.
    std::string attribute(CK_OBJECT_HANDLE object, CK_ATTRIBUTE_TYPE type);
    CK_ULONG numberAttribute(CK_OBJECT_HANDLE object, CK_ATTRIBUTE_TYPE type);

private:
    CK_FUNCTION_LIST *m_functions;
    CK_SESSION_HANDLE m_handle = 0;
    std::string m_tokenLabel;
};

} // namespace monit12
