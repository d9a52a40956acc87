// Checking the signatures of a PDF: for each, whether its bytes are intact, whether its
// certificate leads to a trusted authority, and what the file gained after it was signed.
#pragma once

#include "signing/openssl_handles.h"

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace monit12 {

enum class CertificateVerdict { Trusted, RootNotGiven, Invalid, NotChecked };
enum class AfterSigning { Nothing, OnlySignatures, Changed, NotChecked };

struct SignatureReport
{
    std::string kind; // the /SubFilter, such as "ETSI.CAdES.detached"
    bool checkable = false; // a kind this program knows how to check
    std::string signer; // signerName() of the certificate; empty when it cannot be told
    std::string claimedTime; // the dictionary's /M as "2026-12-01 12:00:00 UTC"; empty: none
    std::optional<std::time_t> timestampTime; // the timestamp token's time, when it holds
    std::string timestampProblem; // why a timestamp token present was not taken
    bool bytesIntact = false;
    std::string bytesProblem; // why the bytes are not intact
    CertificateVerdict certificate = CertificateVerdict::NotChecked;
    std::string certificateProblem; // why the certificate is invalid
    AfterSigning after = AfterSigning::NotChecked;
    std::vector<std::string> changes; // the kinds of the other changes, in a fixed order

    // Intact, trusted, and followed by nothing but further signatures.
    bool valid() const;
};

// Every signature of the PDF, in the order they stand in the file. `roots` are trusted
// besides the system's authorities; certificates are checked at the timestamp's time, or at
// `now`. Throws SigningError when the file is no readable PDF.
std::vector<SignatureReport> verifyPdfSignatures(
    const std::string &pdf, const Certificates &roots, std::time_t now);

// The report as the lines the command prints: "Signature 1 of 2: ETSI.CAdES.detached", then
// one indented line per check.
std::string signatureReportText(const SignatureReport &report, size_t number, size_t count);

// "2026-12-01 12:00:00 UTC".
std::string utcTimeText(std::time_t time);

} // namespace monit12
