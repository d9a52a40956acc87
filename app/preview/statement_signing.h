// The preview's signature: the shown statement exported as a PDF and signed in one step, the
// file written whole or not at all.
#pragma once

#include "document/laid_out_document.h"
#include "signing/key_source.h"

#include <QString>

#include <string>

namespace monit12 {

// Returns the signer's name. Throws SigningError (the key refused, the PIN wrong) or
// ExportError (the file not written); `secret` is wiped once the key is open.
QString writeSignedStatementPdf(const LaidOutDocument &document, const QString &title,
    const QString &path, const KeySource &source, std::string secret);

} // namespace monit12
