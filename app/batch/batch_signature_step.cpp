#include "app/batch/batch_signature_step.h"

#include "app/batch/remote_signing_key.h"
#include "app/batch/signing_channel.h"
#include "export/output_formats.h"
#include "export/pdf_document_time.h"
#include "signing/pdf_signing.h"

#include <memory>

namespace monit12 {

namespace {

struct WorkerSigning
{
    std::unique_ptr<RemoteSigningKey> key;
    SignatureOptions options;
};

WorkerSigning &workerSigning()
{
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

} // namespace

void signWorkerPdfs(const std::string &timestampUrl)
{
    WorkerSigning &signing = workerSigning();
    signing.key = std::make_unique<RemoteSigningKey>(kSigningChannelFd);
    signing.options.timestampUrl = timestampUrl;
    provideBytesStep(OutputKind::Pdf, signedPdf);
}

} // namespace monit12
