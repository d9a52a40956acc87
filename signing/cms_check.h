// The CMS of a signature: read from the dictionary's /Contents, and checked against the bytes
// it claims to sign.
#pragma once

#include "signing/openssl_handles.h"

#include <string>

namespace monit12 {

// The CMS SignedData with one signer; trailing zero padding is ignored. Throws SigningError
// with the reason when /Contents holds no such thing.
CmsPtr readSignatureCms(const std::string &contents);

// The signer's certificate among those the CMS carries; null when it carries none that fits.
X509 *cmsSignerCertificate(CMS_ContentInfo *cms);

// Why the CMS does not sign `bytes` (detached); empty when it does. `cades`: the signed
// attributes must also name the signer's certificate (signing-certificate or -v2).
std::string cmsIntegrityProblem(CMS_ContentInfo *cms, const std::string &bytes, bool cades);

} // namespace monit12
