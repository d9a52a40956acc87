/*
 * Keeps one process-wide registry, guarded by a mutex, of started PKCS#11 modules keyed by their
 * dlopen handle. A constructor joins an existing entry or resolves C_GetFunctionList and calls
 * C_Initialize; each destructor drops its use, finalizing only a module this registry started, and
 * closes its own dlopen reference. The per-slot login counts live in the same entry.
 */
#include "signing/pkcs11_module.h"

#include "signing/pkcs11_result.h"
#include "signing/signing_error.h"

#include <dlfcn.h>
#include <map>
#include <mutex>

namespace monit12 {

namespace {

// A module is started once for the whole process (C_Finalize would end every other user's
// sessions), so its users are counted by the loader's handle, which is the same for every
// dlopen of one file.
struct Started
{
    CK_FUNCTION_LIST *functions = nullptr;
    bool finalize = false; // false when something else in the process had started it
    int users = 0;
    std::map<CK_SLOT_ID, int> logins; // the keys sharing each slot's login
};

std::mutex startedMutex;
std::map<void *, Started> started;

std::string loaderError()
{
    const char *error = ::dlerror();
    return error ? error : "unknown reason";
}

} // namespace

Pkcs11Module::Pkcs11Module(const std::string &path)
    : m_path(path)
{
    const std::lock_guard lock(startedMutex);
    void *library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw SigningError("cannot load the PKCS#11 module " + path + ": " + loaderError());

    // Every object holds its own dlopen reference, balanced by the dlclose in the destructor, even
    // when it joins an existing start.
    if (const auto known = started.find(library); known != started.end()) {
        ++known->second.users;
        m_library = library;
        m_functions = known->second.functions;
        return;
    }

    // Until the entry is registered, any failure drops the loader reference before rethrowing,
    // leaving the registry untouched.
    try {
        ::dlerror();
        // The dlerror call just before clears any stale loader error, so loaderError reports
        // dlsym's own.
        auto *getFunctionList
            = reinterpret_cast<CK_C_GetFunctionList>(::dlsym(library, "C_GetFunctionList"));
        if (!getFunctionList)
            throw SigningError(path + " is not a PKCS#11 module: " + loaderError());
        CK_FUNCTION_LIST *functions = nullptr;
        checkResult(
            getFunctionList(&functions), "the PKCS#11 module " + path + " has no functions");
        if (!functions)
            throw SigningError("the PKCS#11 module " + path + " has no functions");

        CK_C_INITIALIZE_ARGS arguments {};
        // Tells the module it may use the operating system's locks, as it can be used from several
        // threads.
        arguments.flags = CKF_OS_LOCKING_OK;
        const CK_RV rv = functions->C_Initialize(&arguments);
        // Already initialized means something else in the process started it: the module is used,
        // and finalizing is left to that owner.
        if (rv != CKR_CRYPTOKI_ALREADY_INITIALIZED)
            checkResult(rv, "the PKCS#11 module " + path + " did not start");
        started[library] = Started { functions, rv == CKR_OK, 1, {} };
        m_library = library;
        m_functions = functions;
    } catch (...) {
        ::dlclose(library);
        throw;
    }
}

void Pkcs11Module::joinLogin(CK_SLOT_ID slot, const std::function<void()> &logIn)
{
    const std::lock_guard lock(startedMutex);
    int &keys = started.at(m_library).logins[slot];
    // logIn runs under the lock; if it throws, the count stays at zero so the next key tries
    // again.
    if (keys == 0)
        logIn();
    ++keys;
}

void Pkcs11Module::leaveLogin(CK_SLOT_ID slot, CK_SESSION_HANDLE session)
{
    const std::lock_guard lock(startedMutex);
    auto &logins = started.at(m_library).logins;
    if (--logins.at(slot) == 0) {
        m_functions->C_Logout(session);
        logins.erase(slot);
    }
}

Pkcs11Module::~Pkcs11Module()
{
    const std::lock_guard lock(startedMutex);
    const auto known = started.find(m_library);
    if (--known->second.users == 0) {
        if (known->second.finalize)
            known->second.functions->C_Finalize(nullptr);
        started.erase(known);
    }
    ::dlclose(m_library);
}

} // namespace monit12
