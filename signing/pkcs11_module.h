// A PKCS#11 module loaded from its file with dlopen and started; every user of the same module
// in the process shares one start, and the last one to go stops and unloads it.
#pragma once

#include <p11-kit/pkcs11.h>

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

private:
    std::string m_path;
    void *m_library = nullptr;
    CK_FUNCTION_LIST *m_functions = nullptr;
};

} // namespace monit12
