// The line between a batch worker and the batch run that holds the signing key: the worker sends
// the digest of each statement's signed bytes and gets the signature back, so that a token's
// session (which cannot cross processes) and a password stay in the run alone.
//
// On a stream socket, every message a 4-byte big-endian length and its bytes: first the run
// sends the certificates (the signer's, then its chain) as one message of such messages; then, for
// each request, 32 bytes of SHA-256 one way and a status byte (0 signed, 1 refused), a 4-byte
// length and the signature or the reason back.
#pragma once

#include "signing/signing_key.h"

#include <cstdint>
#include <string>
#include <vector>

namespace monit12 {

// The worker's end: the descriptor it finds the channel on.
constexpr int kSigningChannelFd = 3;

// Whole messages over a socket, retried on interruption; false when the other end has gone.
bool sendBytes(int fd, const std::string &bytes);
bool receiveBytes(int fd, std::size_t count, std::string &bytes);

std::string framed(const std::string &bytes);
// A 4-byte length and that many bytes; false at the end of the stream or for a length above
// `limit`.
bool receiveFramed(int fd, std::string &bytes, std::size_t limit);

// The messages one after the other in `bytes`; empty when they do not fill it exactly.
std::vector<std::string> unframed(const std::string &bytes);

// The DER of the key's certificate, then of its chain.
std::vector<std::string> certificateDers(const SigningKey &key);

} // namespace monit12
