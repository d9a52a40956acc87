// A PKCS#11 module loaded from its file with dlopen and started; every user of the same module
// in the process shares one start, and the last one to go stops and unloads it.
#pragma once

#include <p11-kit/pkcs11.h>

#include <functional>
#include <string>

namespace monit12 {

class Pkcs11Module
{
public:
    // Throws SigningError naming the file and the loader's reason when it cannot be loaded, is
    // not a PKCS#11 module or does not start.
    explicit Pkcs11Module(const std::string &path);
    ~Pkcs11Module();
    Pkcs11Module(const Pkcs11Module &) = delete;
    Pkcs11Module &operator=(const Pkcs11Module &) = delete;

    CK_FUNCTION_LIST *functions() const { return m_functions; }
    const std::string &path() const { return m_path; }

    // A login belongs to the process, not to a session, and C_Logout ends it for every session:
    // so the first key on a slot logs in by calling `logIn` (which throws when refused), later
    // ones share that login, and only the last to leave logs out, through its own session.
    void joinLogin(CK_SLOT_ID slot, const std::function<void()> &logIn);
    void leaveLogin(CK_SLOT_ID slot, CK_SESSION_HANDLE session);

private:
    std::string m_path;
    void *m_library = nullptr;
    CK_FUNCTION_LIST *m_functions = nullptr;
};

} // namespace monit12
