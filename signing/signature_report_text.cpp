/*
 * Turns one SignatureReport into a block of text: a heading with the signature's place and kind,
 * then one indented line for each check, with problems spelled out and changes listed by kind. A
 * signature of a kind that cannot be checked gets one line saying so.
 */
#include "signing/signature_verification.h"

namespace monit12 {

namespace {

std::string certificateText(const SignatureReport &report)
{
    // NotChecked breaks out to the text below, which also serves any value outside the enum.
    switch (report.certificate) {
    case CertificateVerdict::Trusted:
        return "certificate: trusted";
    case CertificateVerdict::RootNotGiven:
        return "certificate: not trusted: the root was not given";
    case CertificateVerdict::Invalid:
        return "certificate: invalid: " + report.certificateProblem;
    case CertificateVerdict::NotChecked:
        break;
    }
    return "certificate: not checked";
}

std::string afterText(const SignatureReport &report)
{
    switch (report.after) {
    case AfterSigning::Nothing:
        return "after signing: nothing";
    case AfterSigning::OnlySignatures:
        return "after signing: only further signatures";
    case AfterSigning::Changed: {
        // Kinds are joined with commas: "CHANGED after signing: pages, form fields".
        std::string text = "CHANGED after signing: ";
        for (size_t i = 0; i < report.changes.size(); ++i)
            text += (i ? ", " : "") + report.changes[i];
        return text;
    }
    case AfterSigning::NotChecked:
        break;
    }
    return "after signing: not checked";
}

std::string timestampText(const SignatureReport &report)
{
    // A time from a valid token comes first; a token that failed shows why; without a token,
    // "none".
    if (report.timestampTime)
        return utcTimeText(*report.timestampTime);
    if (!report.timestampProblem.empty())
        return "not taken: " + report.timestampProblem;
    return "none";
}

} // namespace

// Renders a time in UTC: 0 gives "1970-01-01 00:00:00 UTC", which fits the 32-byte buffer.
std::string utcTimeText(std::time_t time)
{
    std::tm parts {};
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
    return text;
}

std::string signatureReportText(const SignatureReport &report, size_t number, size_t count)
{
    std::string text = "Signature " + std::to_string(number) + " of " + std::to_string(count) + ": "
        + report.kind + '\n';
    auto line = [&](const std::string &what) { text += "  " + what + '\n'; };
    // A signature of another kind gets its heading and this line only.
    if (!report.checkable) {
        line("not checkable: only ETSI.CAdES.detached and adbe.pkcs7.detached signatures are");
        return text;
    }
    line("signer: " + (report.signer.empty() ? std::string("unknown") : report.signer));
    line("signing time (claimed): "
        + (report.claimedTime.empty() ? std::string("none") : report.claimedTime));
    line("timestamp: " + timestampText(report));
    line(report.bytesIntact ? "bytes: intact" : "bytes: CHANGED (" + report.bytesProblem + ')');
    line(certificateText(report));
    line(afterText(report));
    return text;
}

} // namespace monit12
