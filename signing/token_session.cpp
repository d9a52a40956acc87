/*
 * Wraps one PKCS#11 session: the constructor opens it and the destructor closes it. In between,
 * objects are searched by class and label, and their attributes are read with two calls, one for
 * the length and one for the value.
 */
#include "signing/token_session.h"

#include "signing/pkcs11_result.h"
#include "signing/signing_error.h"

#include <cstring>

namespace monit12 {

TokenSession::TokenSession(
    const Pkcs11Module &module, CK_SLOT_ID slot, const std::string &tokenLabel)
    : m_functions(module.functions())
    , m_tokenLabel(tokenLabel)
{
    // Without CKF_RW_SESSION the session is read-only.
    checkResult(m_functions->C_OpenSession(slot, CKF_SERIAL_SESSION, nullptr, nullptr, &m_handle),
        "cannot open a session with the token \"" + tokenLabel + "\"");
}

TokenSession::~TokenSession()
{
    m_functions->C_CloseSession(m_handle);
}

std::vector<CK_OBJECT_HANDLE> TokenSession::find(
    CK_OBJECT_CLASS objectClass, const std::string &label)
{
    // CK_ATTRIBUTE wants a non-const pointer, so the label is copied. With an empty label only the
    // first template entry, the class, is passed.
    std::string labelBytes = label;
    CK_ATTRIBUTE wanted[] = {
        { CKA_CLASS, &objectClass, sizeof objectClass },
        { CKA_LABEL, labelBytes.data(), labelBytes.size() },
    };
    const std::string what = "cannot search the token \"" + m_tokenLabel + "\"";
    checkResult(m_functions->C_FindObjectsInit(m_handle, wanted, label.empty() ? 1 : 2), what);
    std::vector<CK_OBJECT_HANDLE> found;
    CK_RV rv = CKR_OK;
    for (;;) {
        CK_OBJECT_HANDLE batch[32];
        CK_ULONG count = 0;
        // Handles come in batches of 32 until the token returns none or an error.
        rv = m_functions->C_FindObjects(m_handle, batch, 32, &count);
        if (rv != CKR_OK || count == 0)
            break;
        found.insert(found.end(), batch, batch + count);
    }
    // The search is ended even after an error, so the session can search again; the error is
    // thrown only afterwards.
    m_functions->C_FindObjectsFinal(m_handle);
    checkResult(rv, what);
    return found;
}

std::string TokenSession::attribute(CK_OBJECT_HANDLE object, CK_ATTRIBUTE_TYPE type)
{
    CK_ATTRIBUTE query { type, nullptr, 0 };
    // The first call asks only for the length. CK_UNAVAILABLE_INFORMATION means the attribute is
    // sensitive or missing.
    if (m_functions->C_GetAttributeValue(m_handle, object, &query, 1) != CKR_OK
        || query.ulValueLen == CK_UNAVAILABLE_INFORMATION)
        return {};
    std::string value(query.ulValueLen, '\0');
    query.pValue = value.data();
    if (m_functions->C_GetAttributeValue(m_handle, object, &query, 1) != CKR_OK)
        return {};
    value.resize(query.ulValueLen);
    return value;
}

CK_ULONG TokenSession::numberAttribute(CK_OBJECT_HANDLE object, CK_ATTRIBUTE_TYPE type)
{
    const std::string bytes = attribute(object, type);
    CK_ULONG number = CK_UNAVAILABLE_INFORMATION;
    // A value of any other size, or none, gives CK_UNAVAILABLE_INFORMATION.
    if (bytes.size() == sizeof number)
        std::memcpy(&number, bytes.data(), sizeof number);
    return number;
}

} // namespace monit12
