#include "signing/http_post.h"

#include "signing/openssl_errors.h"
#include "signing/signing_error.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/http.h>

#include <memory>

namespace monit12 {

namespace {

constexpr int kTimeoutSeconds = 30;
constexpr std::size_t kLargestAnswer = 1 << 20;

struct BioFree
{
    void operator()(BIO *b) const { BIO_free_all(b); }
};

struct UrlParts
{
    char *host = nullptr;
    char *port = nullptr;
    char *path = nullptr;
    ~UrlParts()
    {
        OPENSSL_free(host);
        OPENSSL_free(port);
        OPENSSL_free(path);
    }
};

} // namespace

std::string httpPost(const std::string &url, const std::string &contentType,
    const std::string &body, const std::string &answerType)
{
    UrlParts parts;
    int tls = 0;
    if (!OSSL_HTTP_parse_url(url.c_str(), &tls, nullptr, &parts.host, &parts.port, nullptr,
            &parts.path, nullptr, nullptr)) {
        ERR_clear_error();
        throw SigningError("the timestamp server's address is not a URL: " + url);
    }
    if (tls)
        throw SigningError("the timestamp server must be given as an http:// URL: " + url);
    std::unique_ptr<BIO, BioFree> request(BIO_new_mem_buf(body.data(), int(body.size())));
    std::unique_ptr<BIO, BioFree> answer(
        OSSL_HTTP_transfer(nullptr, parts.host, parts.port, parts.path, 0, nullptr, nullptr,
            nullptr, nullptr, nullptr, nullptr, 0, nullptr, contentType.c_str(), request.get(),
            answerType.c_str(), 1, kLargestAnswer, kTimeoutSeconds, 0));
    if (!answer)
        throw SigningError(
            "the timestamp server " + url + " gave no timestamp: " + openSslReason());
    std::string bytes;
    char chunk[4096];
    for (int n; (n = BIO_read(answer.get(), chunk, sizeof chunk)) > 0;)
        bytes.append(chunk, std::size_t(n));
    return bytes;
}

} // namespace monit12
