// The CMS signature a PDF carries: a detached SignedData over SHA-256 of the signed bytes, with
// the attributes of a PAdES baseline signature and, when asked, an RFC 3161 timestamp.
#pragma once

#include "signing/signing_key.h"

#include <cstddef>
#include <string>

namespace monit12 {

// The DER of the SignedData whose message digest is `sha256`, signed with `key`, holding its
// certificate and chain; timestamped by the server at `timestampUrl` unless that is empty.
// Throws SigningError.
std::string cmsSignature(
    const std::string &sha256, SigningKey &key, const std::string &timestampUrl);

// The most bytes cmsSignature can give for this key, with or without a timestamp.
std::size_t cmsSignatureRoom(const SigningKey &key, bool timestamped);

} // namespace monit12
