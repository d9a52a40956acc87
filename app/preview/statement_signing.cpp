/*
 * Signs the laid-out statement's PDF in memory, writes the signed bytes to the path atomically,
 * and returns the signer's name taken from the key's certificate.
 */
#include "app/preview/statement_signing.h"

#include "export/export_error.h"
#include "export/pdf_document_time.h"
#include "export/statement_export.h"
#include "files/atomic_file.h"
#include "signing/pdf_signing.h"
#include "signing/signer_identity.h"

namespace monit12 {

QString writeSignedStatementPdf(const LaidOutDocument &document, const QString &title,
    const QString &path, const KeySource &source, std::string secret)
{
    // The key is opened first, so a refused key or wrong PIN throws before any PDF bytes are made.
    const std::unique_ptr<SigningKey> key = openSigningKeyAndWipe(source, secret);
    SignatureOptions options;
    options.signingTime = std::time_t(pdfDocumentTime());
    const std::string bytes = signPdf(statementPdfBytes(document, title), *key, options);
    try {
        writeFileAtomically(localPath(path), bytes);
    } catch (const AtomicFileError &error) {
        throwWriteError(error);
    }
    return QString::fromStdString(signerName(key->certificate()));
}

} // namespace monit12
