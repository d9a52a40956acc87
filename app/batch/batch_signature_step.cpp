/*
 * Sets up a worker's PDF signing. signWorkerPdfs() picks the key: a RemoteSigningKey on the
 * signing channel, or a PKCS#12 file opened with the password read from that channel. It keeps the
 * key and the timestamp URL in one static WorkerSigning and installs signedPdf() as the PDF bytes
 * step. signedPdf() reads that state for every PDF, so signWorkerPdfs() has to run before any
 * statement is written.
 */
#include "app/batch/batch_signature_step.h"

#include "app/batch/remote_signing_key.h"
#include "app/batch/signing_channel.h"
#include "export/output_formats.h"
#include "export/pdf_document_time.h"
#include "signing/key_source.h"
#include "signing/pdf_signing.h"
#include "signing/signing_error.h"

#include <openssl/crypto.h>

#include <memory>
#include <unistd.h>

namespace monit12 {

namespace {

// A password is a few hundred bytes at the most.
constexpr std::size_t kLongestPassword = 1 << 16;

struct WorkerSigning
{
    std::unique_ptr<SigningKey> key;
    SignatureOptions options;
};

WorkerSigning &workerSigning()
{
    // A function-local static lasts as long as the worker, so the bytes step reaches the key
    // without being given it.
    static WorkerSigning signing;
    return signing;
}

std::string signedPdf(std::string bytes)
{
    WorkerSigning &signing = workerSigning();
    SignatureOptions options = signing.options;
    // The signature's time is the document's: SOURCE_DATE_EPOCH makes both reproducible.
    options.signingTime = std::time_t(pdfDocumentTime());
    return signPdf(bytes, *signing.key, options);
}

std::unique_ptr<SigningKey> keyOfFile(const std::string &p12File)
{
    std::string password;
    // In this mode the channel carries only the password, so it is closed as soon as that is read.
    const bool received = receiveFramed(kSigningChannelFd, password, kLongestPassword);
    ::close(kSigningChannelFd);
    KeySource source;
    source.p12File = p12File;
    if (!received) {
        // A cut message may have left part of the password here.
        OPENSSL_cleanse(password.data(), password.size());
        throw SigningError("the batch run sent no password for " + p12File);
    }
    return openSigningKeyAndWipe(source, password);
}

} // namespace

void signWorkerPdfs(const std::string &timestampUrl, const std::string &p12File)
{
    WorkerSigning &signing = workerSigning();
    // With no file given, the run keeps the key and each signature goes over the channel.
    if (p12File.empty())
        signing.key = std::make_unique<RemoteSigningKey>(kSigningChannelFd);
    else
        signing.key = keyOfFile(p12File);
    signing.options.timestampUrl = timestampUrl;
    provideBytesStep(OutputKind::Pdf, signedPdf);
}

} // namespace monit12
