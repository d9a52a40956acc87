// The batch run's side of signing: it holds the key, opened once with the one password or PIN
// the person gave. A token's key stays in the run, which signs the digests its workers send,
// each worker on a channel of its own served by a thread of its own (signing_channel.h). A
// PKCS#12 file's password is handed to each worker once over its channel instead: the worker
// opens the file itself and signs without a round trip per statement.
#pragma once

#include "signing/signing_key.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace monit12 {

class BatchSigningService
{
public:
    explicit BatchSigningService(std::unique_ptr<SigningKey> key);
    BatchSigningService(std::unique_ptr<SigningKey> key, const std::string &password);
    // Closes the run's ends of the channels and waits for their threads.
    ~BatchSigningService();
    BatchSigningService(const BatchSigningService &) = delete;
    BatchSigningService &operator=(const BatchSigningService &) = delete;

    // A new channel with the certificates (or the password) already sent: the worker's end,
    // which the caller hands to the worker and closes. Throws RunError with the system's reason.
    int openChannel();
    // The workers open the key file themselves.
    bool handsOverKey() const { return m_handsOverKey; }

private:
    void serve(int fd);

    std::unique_ptr<SigningKey> m_key;
    bool m_handsOverKey = false;
    std::string m_password;
    // The run's ends of the channels still open: a thread closes its own when its worker has
    // gone, so that workers started anew do not pile up descriptors.
    std::mutex m_mutex;
    std::vector<int> m_fds;
    std::vector<std::thread> m_threads;
};

} // namespace monit12
