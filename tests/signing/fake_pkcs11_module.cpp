// A PKCS#11 module with one token, "fake", that only takes logins, for the refusals a real token
// gives once it counts wrong PINs. Read at C_Initialize from the environment:
//   MONIT12_FAKE_FLAGS         the token's flags before any login (a number)
//   MONIT12_FAKE_LOGIN         what C_Login returns (a CK_RV number)
//   MONIT12_FAKE_FLAGS_AFTER   the token's flags after a refused login
//   MONIT12_FAKE_LOGIN_COUNT   a file that receives a line for each C_Login call
#include <p11-kit/pkcs11.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

CK_FLAGS flags = 0;
CK_FLAGS flagsAfter = 0;
CK_RV loginResult = CKR_OK;
std::string countFile;
bool initialized = false;

CK_ULONG number(const char *name, CK_ULONG fallback)
{
    const char *value = std::getenv(name);
    return value ? std::strtoul(value, nullptr, 0) : fallback;
}

CK_RV initialize(void *)
{
    if (initialized)
        return CKR_CRYPTOKI_ALREADY_INITIALIZED;
    initialized = true;
    flags = number("MONIT12_FAKE_FLAGS", 0) | CKF_TOKEN_INITIALIZED | CKF_LOGIN_REQUIRED;
    flagsAfter = number("MONIT12_FAKE_FLAGS_AFTER", 0) | CKF_TOKEN_INITIALIZED;
    loginResult = number("MONIT12_FAKE_LOGIN", CKR_OK);
    const char *file = std::getenv("MONIT12_FAKE_LOGIN_COUNT");
    countFile = file ? file : "";
    return CKR_OK;
}

CK_RV finalize(void *)
{
    initialized = false;
    return CKR_OK;
}

CK_RV getSlotList(CK_BBOOL, CK_SLOT_ID *slots, CK_ULONG *count)
{
    if (slots && *count < 1)
        return CKR_BUFFER_TOO_SMALL;
    if (slots)
        slots[0] = 7;
    *count = 1;
    return CKR_OK;
}

CK_RV getTokenInfo(CK_SLOT_ID slot, CK_TOKEN_INFO *info)
{
    if (slot != 7)
        return CKR_SLOT_ID_INVALID;
    *info = CK_TOKEN_INFO {};
    std::memset(info->label, ' ', sizeof info->label);
    std::memcpy(info->label, "fake", 4);
    info->flags = flags;
    info->ulMinPinLen = 5;
    info->ulMaxPinLen = 8;
    return CKR_OK;
}

CK_RV openSession(CK_SLOT_ID slot, CK_FLAGS, void *, CK_NOTIFY, CK_SESSION_HANDLE *session)
{
    if (slot != 7)
        return CKR_SLOT_ID_INVALID;
    *session = 1;
    return CKR_OK;
}

CK_RV closeSession(CK_SESSION_HANDLE)
{
    return CKR_OK;
}

CK_RV login(CK_SESSION_HANDLE, CK_USER_TYPE, CK_UTF8CHAR *, CK_ULONG)
{
    if (!countFile.empty()) {
        if (std::FILE *f = std::fopen(countFile.c_str(), "a")) {
            std::fputs("C_Login\n", f);
            std::fclose(f);
        }
    }
    if (loginResult != CKR_OK && loginResult != CKR_USER_ALREADY_LOGGED_IN)
        flags = flagsAfter;
    return loginResult;
}

CK_RV logout(CK_SESSION_HANDLE)
{
    return CKR_OK;
}

CK_RV findObjectsInit(CK_SESSION_HANDLE, CK_ATTRIBUTE *, CK_ULONG)
{
    return CKR_OK;
}

CK_RV findObjects(CK_SESSION_HANDLE, CK_OBJECT_HANDLE *, CK_ULONG, CK_ULONG *count)
{
    *count = 0;
    return CKR_OK;
}

CK_RV findObjectsFinal(CK_SESSION_HANDLE)
{
    return CKR_OK;
}

CK_FUNCTION_LIST functions = [] {
    CK_FUNCTION_LIST list {};
    list.version = { 2, 40 };
    list.C_Initialize = initialize;
    list.C_Finalize = finalize;
    list.C_GetSlotList = getSlotList;
    list.C_GetTokenInfo = getTokenInfo;
    list.C_OpenSession = openSession;
    list.C_CloseSession = closeSession;
    list.C_Login = login;
    list.C_Logout = logout;
    list.C_FindObjectsInit = findObjectsInit;
    list.C_FindObjects = findObjects;
    list.C_FindObjectsFinal = findObjectsFinal;
    return list;
}();

} // namespace

extern "C" __attribute__((visibility("default"))) CK_RV C_GetFunctionList(CK_FUNCTION_LIST **list)
{
    *list = &functions;
    return CKR_OK;
}
