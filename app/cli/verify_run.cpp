/*
 * Verifies every signature of a PDF. It reads the authorities given with --ca into a certificate
 * list, reads the PDF, and passes both, with the current time, to verifyPdfSignatures. The reports
 * are printed as text or JSON. The run is valid only when there is at least one signature and
 * every report is valid. A SigningError prints the file name and exits with 1.
 */
#include "app/cli/verify_run.h"

#include "app/cli/report_output.h"
#include "app/common/json_writer.h"
#include "app/common/run_error.h"
#include "export/export_error.h"
#include "signing/signature_verification.h"
#include "signing/signing_error.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

namespace monit12 {

namespace {

// A file named on the command line; one that cannot be read (missing, a folder...) is the
// user's mistake.
std::string readWhole(const QString &path)
{
    // The unique_ptr closes the file however the function ends. When fopen fails, the pointer is
    // null, which skips the loop and lands in the error below with fopen's errno.
    std::unique_ptr<FILE, decltype(&std::fclose)> in(
        std::fopen(localPath(path).c_str(), "rb"), std::fclose);
    std::string bytes;
    char buffer[65536];
    size_t got = 0;
    // Reads in 64 KiB pieces until fread returns 0, at end of file or on error; ferror then tells
    // the two apart.
    while (in && (got = std::fread(buffer, 1, sizeof buffer, in.get())) > 0)
        bytes.append(buffer, got);
    if (!in || std::ferror(in.get()))
        throw UsageError(QStringLiteral("cannot read %1: %2")
                             .arg(shownPath(path), QString::fromLocal8Bit(std::strerror(errno))));
    return bytes;
}

// Every certificate of a PEM file; a file without one is a mistake worth stopping for.
void readCertificates(const QString &path, Certificates &into)
{
    const std::string pem = readWhole(path);
    // BIO_new_mem_buf takes an int length, so a larger file is refused before the cast.
    if (pem.size() > size_t(INT_MAX))
        throw UsageError(QStringLiteral("--ca %1 is too large").arg(shownPath(path)));
    std::unique_ptr<BIO, decltype(&BIO_free)> in(
        BIO_new_mem_buf(pem.data(), int(pem.size())), BIO_free);
    size_t found = 0;
    // PEM_read_bio_X509 returns null at the end of the data or on a block it cannot parse. Either
    // way the loop stops, and the certificates found so far stay in `into`.
    while (X509 *certificate = PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr)) {
        into.emplace_back(certificate);
        ++found;
    }
    // Reaching the end leaves an error on OpenSSL's queue; clearing it keeps later OpenSSL calls
    // from reporting it.
    ERR_clear_error();
    if (found == 0)
        throw UsageError(QStringLiteral("--ca %1 holds no PEM certificate").arg(shownPath(path)));
}

// Maps each verdict to the word the JSON report uses; NotChecked, and any value outside the
// enumeration, ends as "not checked".
const char *certificateId(CertificateVerdict verdict)
{
    switch (verdict) {
    case CertificateVerdict::Trusted:
        return "trusted";
    case CertificateVerdict::RootNotGiven:
        return "root not given";
    case CertificateVerdict::Invalid:
        return "invalid";
    case CertificateVerdict::NotChecked:
        break;
    }
    return "not checked";
}

const char *afterId(AfterSigning after)
{
    switch (after) {
    case AfterSigning::Nothing:
        return "nothing";
    case AfterSigning::OnlySignatures:
        return "only further signatures";
    case AfterSigning::Changed:
        return "changed";
    case AfterSigning::NotChecked:
        break;
    }
    return "not checked";
}

// A text member, null when empty.
void textOrNull(JsonWriter &json, const char *key, const std::string &text)
{
    json.key(key);
    text.empty() ? json.null() : json.string(text);
}

// The top-level "valid" comes from the caller, so the JSON and the exit status agree. Each
// signature object carries every member, with null for texts that are empty.
std::string reportJson(
    const QString &file, const std::vector<SignatureReport> &reports, bool allValid)
{
    JsonWriter json;
    json.beginObject();
    json.key("file").string(shownPath(file));
    json.key("valid").boolean(allValid);
    json.key("signatures").beginArray();
    for (const SignatureReport &report : reports) {
        json.beginObject();
        json.key("kind").string(report.kind);
        json.key("checkable").boolean(report.checkable);
        textOrNull(json, "signer", report.signer);
        textOrNull(json, "signing_time_claimed", report.claimedTime);
        // A missing timestamp time becomes an empty string, which textOrNull writes as null.
        textOrNull(
            json, "timestamp", report.timestampTime ? utcTimeText(*report.timestampTime) : "");
        textOrNull(json, "timestamp_problem", report.timestampProblem);
        json.key("bytes_intact").boolean(report.bytesIntact);
        textOrNull(json, "bytes_problem", report.bytesProblem);
        json.key("certificate").string(certificateId(report.certificate));
        textOrNull(json, "certificate_problem", report.certificateProblem);
        json.key("after_signing").string(afterId(report.after));
        json.key("changes").beginArray();
        for (const std::string &kind : report.changes)
            json.string(kind);
        json.endArray();
        json.key("valid").boolean(report.valid());
        json.endObject();
    }
    json.endArray();
    json.endObject();
    return json.finish();
}

// Appends each signature's text numbered i+1 of the total and counts the valid ones; for example,
// three reports with two valid end in "2 of 3 signatures valid".
std::string reportText(const QString &file, const std::vector<SignatureReport> &reports)
{
    std::string text = "File: " + shownPath(file).toStdString() + '\n';
    if (reports.empty())
        return text + "No signatures.\n";
    size_t valid = 0;
    for (size_t i = 0; i < reports.size(); ++i) {
        text += '\n' + signatureReportText(reports[i], i + 1, reports.size());
        valid += reports[i].valid();
    }
    return text + '\n' + std::to_string(valid) + " of " + std::to_string(reports.size())
        + (reports.size() == 1 ? " signature" : " signatures") + " valid\n";
}

} // namespace

int runVerify(const CommandLine &line)
{
    std::vector<SignatureReport> reports;
    try {
        Certificates roots;
        for (const QString &file : line.caFiles)
            readCertificates(file, roots);
        const std::string pdf = readWhole(line.dataFile);
        reports = verifyPdfSignatures(pdf, roots, std::time(nullptr));
    } catch (const RunError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return error.exitStatus();
    } catch (const SigningError &error) {
        std::fprintf(
            stderr, "%s: %s\n", shownPath(line.dataFile).toUtf8().constData(), error.what());
        return 1;
    }
    // No signature means not valid: the fold starts from false for an empty list, so zero reports
    // exit with 1.
    bool allValid = !reports.empty();
    for (const SignatureReport &report : reports)
        allValid = allValid && report.valid();
    const std::string out = line.checkJson ? reportJson(line.dataFile, reports, allValid)
                                           : reportText(line.dataFile, reports);
    if (!printReport(out))
        return 1;
    return allValid ? 0 : 1;
}

} // namespace monit12
