// Signing a PDF: one more revision appended to the file's bytes, which are kept as they are, so
// that earlier signatures stay valid. The revision adds an invisible signature field whose
// dictionary holds a detached CAdES signature over every byte but its own /Contents.
#pragma once

#include "signing/signing_key.h"

#include <ctime>
#include <string>

namespace monit12 {

struct SignatureOptions
{
    std::time_t signingTime = 0; // the dictionary's /M
    std::string timestampUrl; // empty: no timestamp; otherwise an RFC 3161 server
};

// The signed file. Throws SigningError: the PDF damaged, encrypted or unreadable; the
// timestamp server unreachable or refusing; the signature too large for its room.
std::string signPdf(const std::string &pdf, SigningKey &key, const SignatureOptions &options);

} // namespace monit12
