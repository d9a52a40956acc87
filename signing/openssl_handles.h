// OpenSSL's objects held by unique_ptr, freed by their own functions.
#pragma once

#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <vector>

namespace monit12 {

// Deleters for unique_ptr: each calls OpenSSL's own free function for its type, so X509Ptr,
// EvpPkeyPtr, CmsPtr and every element of Certificates are released with the matching call.
struct X509Free
{
    void operator()(X509 *c) const { X509_free(c); }
};
struct EvpPkeyFree
{
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
struct CmsFree
{
    void operator()(CMS_ContentInfo *c) const { CMS_ContentInfo_free(c); }
};

using X509Ptr = std::unique_ptr<X509, X509Free>;
using EvpPkeyPtr = std::unique_ptr<EVP_PKEY, EvpPkeyFree>;
using CmsPtr = std::unique_ptr<CMS_ContentInfo, CmsFree>;
using Certificates = std::vector<X509Ptr>;

} // namespace monit12
