/*
 * Reads a whole PDF, collects the signature dictionaries of its form's field tree, orders them by
 * where they stand in the file, and checks each one. A check covers its kind, claimed time, byte
 * range, CMS signature and timestamp, the trust of the signer's certificate at the timestamp's
 * time or at `now`, and what the file gained after the signed revision. Only CAdES and PKCS#7
 * detached signatures are checked beyond their kind. A file that cannot be read as a PDF throws
 * SigningError.
 */
#include "signing/signature_verification.h"

#include "signing/byte_range_check.h"
#include "signing/certificate_trust.h"
#include "signing/cms_check.h"
#include "signing/pdf_date.h"
#include "signing/revision_changes.h"
#include "signing/revision_roles.h"
#include "signing/signature_timestamp.h"
#include "signing/signer_identity.h"
#include "signing/signing_error.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>

#include <algorithm>
#include <map>
#include <set>

namespace monit12 {

namespace {

constexpr const char *kCades = "ETSI.CAdES.detached";
constexpr const char *kPkcs7 = "adbe.pkcs7.detached";

struct Found
{
    // Where the signature dictionary stands, or its field when the dictionary is direct; -1 when
    // the cross-reference table gives no offset.
    qpdf_offset_t offset;
    QPDFObjectHandle dictionary;
};

// Where an object stands in the file: its own offset, or its object stream's.
qpdf_offset_t fileOffset(const std::map<QPDFObjGen, QPDFXRefEntry> &xref, QPDFObjGen object)
{
    auto entry = xref.find(object);
    // Type 2 is an object inside an object stream, so the stream's own entry is looked up; type 1
    // has a byte offset, and anything else gives -1.
    if (entry != xref.end() && entry->second.getType() == 2)
        entry = xref.find(QPDFObjGen(entry->second.getObjStreamNumber(), 0));
    if (entry == xref.end() || entry->second.getType() != 1)
        return -1;
    return entry->second.getOffset();
}

// The signed fields of the form's field tree; a field met again (a tree that holds itself) is
// skipped.
void collectSignatures(QPDFObjectHandle fields, const std::map<QPDFObjGen, QPDFXRefEntry> &xref,
    std::vector<Found> &found, std::set<QPDFObjGen> &walked, int depth)
{
    if (!fields.isArray() || depth > 64)
        return;
    for (QPDFObjectHandle field : fields.getArrayAsVector()) {
        if (!field.isDictionary()
            || (field.isIndirect() && !walked.insert(field.getObjGen()).second))
            continue;
        QPDFObjectHandle value = field.getKey("/V");
        if (isSignatureField(field) && value.isDictionary()) {
            // A direct signature dictionary has no number of its own, so its field's place stands
            // in.
            const QPDFObjectHandle placed = value.isIndirect() ? value : field;
            // One indirect dictionary reached through two fields is checked once; direct
            // dictionaries are never taken as seen.
            const bool seen = std::any_of(found.begin(), found.end(), [&](const Found &f) {
                return value.isIndirect() && f.dictionary.getObjGen() == value.getObjGen();
            });
            if (!seen)
                found.push_back({ fileOffset(xref, placed.getObjGen()), value });
        }
        // Kids are walked for signed fields too.
        collectSignatures(field.getKey("/Kids"), xref, found, walked, depth + 1);
    }
}

// An absent array, or any element that is not an integer, gives an empty range.
std::vector<long long> byteRangeOf(QPDFObjectHandle dictionary)
{
    std::vector<long long> range;
    QPDFObjectHandle array = dictionary.getKey("/ByteRange");
    if (!array.isArray())
        return range;
    for (QPDFObjectHandle n : array.getArrayAsVector()) {
        if (!n.isInteger())
            return {};
        range.push_back(n.getIntValue());
    }
    return range;
}

void checkCms(SignatureReport &report, const std::string &contents, const std::string &pdf,
    const std::vector<long long> &range, const std::string &rangeProblem, const Certificates &roots,
    std::time_t now)
{
    CmsPtr cms;
    try {
        cms = readSignatureCms(contents);
    } catch (const SigningError &error) {
        // A CMS that cannot be read leaves bytesIntact false; a byte-range problem, when there is
        // one, is the reason shown.
        report.bytesProblem = rangeProblem.empty() ? error.what() : rangeProblem;
        return;
    }
    X509 *signer = cmsSignerCertificate(cms.get());
    if (signer)
        report.signer = signerName(signer);
    const TimestampCheck timestamp = checkSignatureTimestamp(cms.get());
    report.timestampTime = timestamp.time;
    report.timestampProblem = timestamp.problem;
    // With a bad byte range the CMS is not checked against any bytes.
    report.bytesProblem = rangeProblem.empty()
        ? cmsIntegrityProblem(cms.get(), signedBytes(range, pdf), report.kind == kCades)
        : rangeProblem;
    report.bytesIntact = report.bytesProblem.empty();
    // Without a signer certificate the certificate verdict keeps its default.
    if (!signer)
        return;
    STACK_OF(X509) *carried = CMS_get1_certs(cms.get());
    // The certificate is judged at the time of a valid timestamp, else at `now`.
    const TrustCheck trust
        = checkCertificateTrust(signer, carried, roots, timestamp.time.value_or(now));
    sk_X509_pop_free(carried, X509_free);
    report.certificate = trust.verdict;
    report.certificateProblem = trust.problem;
}

SignatureReport checkSignature(QPDFObjectHandle dictionary, QPDF &whole, const std::string &pdf,
    const Certificates &roots, std::time_t now)
{
    SignatureReport report;
    QPDFObjectHandle subFilter = dictionary.getKey("/SubFilter");
    // /SubFilter without its leading slash, such as "ETSI.CAdES.detached".
    report.kind = subFilter.isName() ? subFilter.getName().substr(1) : "(no /SubFilter)";
    if (QPDFObjectHandle m = dictionary.getKey("/M"); m.isString()) {
        const auto time = pdfDateTime(m.getStringValue());
        // A /M that is no readable PDF date is shown as written, in quotes.
        report.claimedTime = time ? utcTimeText(*time) : '"' + m.getUTF8Value() + '"';
    }
    report.checkable = report.kind == kCades || report.kind == kPkcs7;
    if (!report.checkable)
        return report;
    QPDFObjectHandle contents = dictionary.getKey("/Contents");
    if (!contents.isString()) {
        report.bytesProblem = "the signature dictionary has no /Contents string";
        return report;
    }
    const std::vector<long long> range = byteRangeOf(dictionary);
    const std::string rangeProblem = byteRangeProblem(range, pdf, contents.getStringValue());
    checkCms(report, contents.getStringValue(), pdf, range, rangeProblem, roots, now);
    // The signed revision's length is taken from the byte range, so changes after it are looked
    // for only when the range passed.
    if (rangeProblem.empty()) {
        const RevisionChanges changes
            = changesAfterRevision(whole, pdf, signedRevisionLength(range));
        report.after = changes.after;
        report.changes = changes.kinds;
    }
    return report;
}

} // namespace

bool SignatureReport::valid() const
{
    // Valid takes all four: a checkable kind, intact bytes, a trusted certificate, and nothing but
    // further signatures after it.
    return checkable && bytesIntact && certificate == CertificateVerdict::Trusted
        && (after == AfterSigning::Nothing || after == AfterSigning::OnlySignatures);
}

std::vector<SignatureReport> verifyPdfSignatures(
    const std::string &pdf, const Certificates &roots, std::time_t now)
{
    try {
        QPDF whole;
        whole.setSuppressWarnings(true);
        // With recovery off, a damaged file throws instead of being rebuilt.
        whole.setAttemptRecovery(false);
        whole.processMemoryFile("PDF", pdf.data(), pdf.size());
        const std::map<QPDFObjGen, QPDFXRefEntry> xref = whole.getXRefTable();
        std::vector<Found> found;
        std::set<QPDFObjGen> walked;
        // A file without a form gives no array here, and so no signatures.
        collectSignatures(
            whole.getRoot().getKey("/AcroForm").getKey("/Fields"), xref, found, walked, 0);
        // Sorting by offset puts signatures in file order, so earlier revisions come first;
        // offsets of -1 come before all others, and equal offsets keep field-tree order.
        std::stable_sort(found.begin(), found.end(),
            [](const Found &a, const Found &b) { return a.offset < b.offset; });
        std::vector<SignatureReport> reports;
        for (const Found &signature : found)
            reports.push_back(checkSignature(signature.dictionary, whole, pdf, roots, now));
        return reports;
    } catch (const SigningError &) {
        // A SigningError passes unchanged; other failures are reported as an unreadable PDF.
        throw;
    } catch (const QPDFExc &error) {
        throw SigningError("the file is not a readable PDF: " + error.getMessageDetail());
    } catch (const std::exception &error) {
        throw SigningError(std::string("the file is not a readable PDF: ") + error.what());
    }
}

} // namespace monit12
