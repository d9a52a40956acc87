// A batch worker's key against the run's signing service over a socket pair: the certificates it
// receives, the signatures the run makes for it, a refusal passed back word for word, and a run
// that has gone or sent something broken reported as a SigningError.
#include "app/batch/batch_signing_service.h"
#include "app/batch/remote_signing_key.h"
#include "app/batch/signing_channel.h"
#include "signing/p12_key.h"
#include "signing/signing_error.h"
#include "tests/data/table_rows.h"
#include "tests/signing/signing_test_support.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace monit12 {
namespace {

using test::PrintTo;

std::unique_ptr<SigningKey> rsaKey()
{
    return openP12Key(test::pkiFile("rsa2048.p12"), test::p12Password());
}

std::string digest(char fill)
{
    return std::string(32, fill);
}

std::string der(X509 *certificate)
{
    unsigned char *bytes = nullptr;
    const int length = i2d_X509(certificate, &bytes);
    std::string text(reinterpret_cast<const char *>(bytes), std::size_t(std::max(length, 0)));
    OPENSSL_free(bytes);
    return text;
}

// The key of the run, refusing one digest as a token refuses a signature.
class RefusingKey : public SigningKey
{
public:
    X509 *certificate() const override { return m_key->certificate(); }
    const Certificates &chain() const override { return m_key->chain(); }
    std::string signDigest(const std::string &sha256) override
    {
        if (sha256 == digest('!'))
            throw SigningError("the token \"firma\" was removed (CKR_DEVICE_REMOVED)");
        return m_key->signDigest(sha256);
    }

private:
    std::unique_ptr<SigningKey> m_key = rsaKey();
};

// The worker's end of a channel, closed with the test.
struct WorkerEnd
{
    int fd;
    ~WorkerEnd() { ::close(fd); }
};

TEST(RemoteSigningKey, ReceivesTheCertificatesTheRunHolds)
{
    const std::unique_ptr<SigningKey> local = rsaKey();
    BatchSigningService service(rsaKey());
    const WorkerEnd end { service.openChannel() };
    const RemoteSigningKey remote(end.fd);
    EXPECT_EQ(der(remote.certificate()), der(local->certificate()));
    ASSERT_EQ(remote.chain().size(), local->chain().size());
    ASSERT_EQ(remote.chain().size(), 2u) << "ca and root";
    for (std::size_t i = 0; i < local->chain().size(); ++i)
        EXPECT_EQ(der(remote.chain()[i].get()), der(local->chain()[i].get())) << i;
}

// RSA PKCS#1 v1.5 signatures are deterministic: the run's answer is the key's own signature.
// Two workers sign at once, each on a channel and a thread of the run of its own.
TEST(RemoteSigningKey, TwoWorkersAtOnceGetTheKeysSignatures)
{
    const std::unique_ptr<SigningKey> local = rsaKey();
    BatchSigningService service(rsaKey());
    const WorkerEnd first { service.openChannel() };
    const WorkerEnd second { service.openChannel() };
    std::vector<std::string> expected;
    for (char fill = 'a'; fill <= 'z'; ++fill)
        expected.push_back(local->signDigest(digest(fill)));

    std::vector<std::string> got[2];
    std::string failures[2];
    std::vector<std::thread> workers;
    for (const int which : { 0, 1 })
        workers.emplace_back([&, which] {
            try {
                RemoteSigningKey remote(which == 0 ? first.fd : second.fd);
                for (char fill = 'a'; fill <= 'z'; ++fill)
                    got[which].push_back(remote.signDigest(digest(fill)));
            } catch (const SigningError &error) {
                failures[which] = error.what();
            }
        });
    for (std::thread &worker : workers)
        worker.join();
    for (const int which : { 0, 1 }) {
        EXPECT_EQ(failures[which], "") << which;
        EXPECT_TRUE(got[which] == expected) << "worker " << which;
    }
}

struct RefusalRow
{
    std::string name;
    std::string digest;
    std::string message;
};

class RefusedDigest : public testing::TestWithParam<RefusalRow>
{
};

// The refusal is in the key source's own words, and the channel stays in step for the next file.
TEST_P(RefusedDigest, ComesBackAsItsReason)
{
    const RefusalRow &row = GetParam();
    const std::unique_ptr<SigningKey> local = rsaKey();
    BatchSigningService service(std::make_unique<RefusingKey>());
    const WorkerEnd end { service.openChannel() };
    RemoteSigningKey remote(end.fd);
    try {
        remote.signDigest(row.digest);
        FAIL() << "signed";
    } catch (const SigningError &error) {
        EXPECT_EQ(error.what(), row.message);
    }
    EXPECT_EQ(remote.signDigest(digest('x')), local->signDigest(digest('x')));
}

INSTANTIATE_TEST_SUITE_P(Rows, RefusedDigest,
    testing::Values(RefusalRow { "ByTheKey", digest('!'),
                        "the token \"firma\" was removed (CKR_DEVICE_REMOVED)" },
        RefusalRow { "NotADigest", std::string(20, 'x'), "a SHA-256 digest has 32 bytes, not 20" }),
    test::rowName<RefusalRow>);

const std::string kNoAnswer = "the batch run that holds the signing key no longer answers";

TEST(RemoteSigningKey, ARunThatHasGoneNoLongerAnswers)
{
    auto service = std::make_unique<BatchSigningService>(rsaKey());
    const WorkerEnd end { service->openChannel() };
    RemoteSigningKey remote(end.fd);
    ASSERT_FALSE(remote.signDigest(digest('a')).empty());
    service.reset();
    try {
        remote.signDigest(digest('b'));
        FAIL() << "signed";
    } catch (const SigningError &error) {
        EXPECT_EQ(error.what(), kNoAnswer);
    }
}

struct ChannelRow
{
    std::string name;
    std::string sent; // what the run's end sends before it closes
    std::string message;
};

class BrokenChannel : public testing::TestWithParam<ChannelRow>
{
};

TEST_P(BrokenChannel, IsReportedWhenTheWorkerStarts)
{
    const ChannelRow &row = GetParam();
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    const WorkerEnd worker { ends[1] };
    ASSERT_TRUE(sendBytes(ends[0], row.sent));
    ::close(ends[0]);
    try {
        RemoteSigningKey remote(worker.fd);
        FAIL() << "opened";
    } catch (const SigningError &error) {
        EXPECT_EQ(error.what(), row.message);
    }
}

std::string certificatesMessage()
{
    const std::unique_ptr<SigningKey> key = rsaKey();
    return framed(framed(der(key->certificate())));
}

INSTANTIATE_TEST_SUITE_P(Rows, BrokenChannel,
    testing::Values(ChannelRow { "ClosedBeforeTheCertificates", "", kNoAnswer },
        ChannelRow {
            "ClosedInsideTheCertificates", certificatesMessage().substr(0, 100), kNoAnswer },
        ChannelRow { "LengthBeyondAnyCertificate", "\x7f\xff\xff\xff", kNoAnswer },
        ChannelRow { "NoCertificate", framed(""), "the batch sent no certificate" },
        ChannelRow { "CertificatesThatDoNotFillTheMessage",
            framed(std::string("\0\0\0\x09"
                               "abc",
                7)),
            "the batch sent no certificate" },
        ChannelRow { "NotACertificate", framed(framed("not DER")),
            "the batch sent a certificate that cannot be read" }),
    test::rowName<ChannelRow>);

} // namespace
} // namespace monit12
