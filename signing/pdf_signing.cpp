/*
 * Signs a PDF by appending one incremental update and filling its signature in afterwards. The
 * signature dictionary is first written with blank /ByteRange fields and a /Contents string of
 * zeros sized by cmsSignatureRoom; once appended, the hole around that string is found, the ranges
 * written in place, every byte outside the hole hashed with SHA-256, and the CMS signature
 * hex-encoded into the hole. Each edit after appending keeps lengths unchanged, so the update's
 * recorded offsets stay right.
 */
#include "signing/pdf_signing.h"

#include "signing/cms_signature.h"
#include "signing/incremental_update.h"
#include "signing/openssl_errors.h"
#include "signing/pdf_date.h"
#include "signing/pdf_revision.h"
#include "signing/signature_field.h"
#include "signing/signing_error.h"

#include <qpdf/QPDFExc.hh>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdio>
#include <cstring>

namespace monit12 {

namespace {

// Each /ByteRange number is written in this many characters, so that the dictionary keeps its
// length when they are filled in.
constexpr int kRangeWidth = 10;
constexpr char kByteRange[] = "/ByteRange [";
constexpr char kContents[] = "/Contents <";

// Lowercase, two characters per byte, high nibble first.
std::string hex(const unsigned char *bytes, std::size_t length)
{
    static const char digits[] = "0123456789abcdef";
    std::string text(2 * length, '0');
    for (std::size_t i = 0; i < length; ++i) {
        text[2 * i] = digits[bytes[i] >> 4];
        text[2 * i + 1] = digits[bytes[i] & 15];
    }
    return text;
}

std::string randomIdentifier()
{
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw SigningError("no random bytes for the file identifier: " + openSslReason());
    return hex(bytes, sizeof bytes);
}

// /ByteRange starts as 0 and three blank fields of kRangeWidth spaces; /Contents holds 2 * room
// zeros, room bytes once decoded. Example: room 8192 gives 16384 zeros.
std::string signatureDictionary(std::size_t room, std::time_t time)
{
    const std::string placeholder(kRangeWidth, ' ');
    return "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /ETSI.CAdES.detached "
        + std::string(kByteRange) + "0 " + placeholder + ' ' + placeholder + ' ' + placeholder
        + "] " + kContents + std::string(2 * room, '0') + "> /M (" + pdfDateText(time) + ") >>";
}

// The file identifier's first half stays what it was: it names the document, not the revision.
UpdateTrailer updateTrailer(PdfRevision &revision)
{
    QPDFObjectHandle trailer = revision.document().getTrailer();
    UpdateTrailer update;
    update.size = revision.size();
    update.previousXref = revision.startXref();
    update.xrefStream = revision.xrefIsStream();
    update.root = trailer.getKey("/Root").unparse();
    if (trailer.hasKey("/Info"))
        update.info = trailer.getKey("/Info").unparse();
    QPDFObjectHandle id = trailer.getKey("/ID");
    const std::string first
        = id.isArray() && id.getArrayNItems() > 0 && id.getArrayItem(0).isString()
        ? hex(reinterpret_cast<const unsigned char *>(id.getArrayItem(0).getStringValue().data()),
            id.getArrayItem(0).getStringValue().size())
        : randomIdentifier();
    // The second half is always new, so each signed revision gets its own identifier.
    update.id = "[<" + first + "> <" + randomIdentifier() + ">]";
    return update;
}

struct Update
{
    std::vector<UpdatedObject> objects;
    UpdateTrailer trailer;
};

// What the update holds, read from the file; qpdf's failures while reading are the file's.
Update readUpdate(PdfRevision &revision, std::size_t room, std::time_t time)
{
    // The signature dictionary takes the first free object number; the field's objects are
    // numbered from the next one on.
    const int signatureNumber = revision.size();
    try {
        Update update;
        update.objects.push_back({ signatureNumber, 0, signatureDictionary(room, time) });
        for (UpdatedObject &object :
            signatureFieldObjects(revision, signatureNumber, signatureNumber + 1))
            update.objects.push_back(std::move(object));
        update.trailer = updateTrailer(revision);
        // Checked after reading because qpdf reads objects as they are used, so warnings can arise
        // here; SigningErrors pass unchanged, every other failure is reported as damage.
        revision.checkIntact();
        return update;
    } catch (const SigningError &) {
        throw;
    } catch (const QPDFExc &error) {
        throwDamaged(error.getMessageDetail());
    } catch (const std::exception &error) {
        throwDamaged(error.what());
    }
}

std::string sha256OfRanges(const std::string &pdf, std::size_t holeStart, std::size_t holeEnd)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(
        EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // The two ranges are everything before the hole and everything from holeEnd to the end.
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1
        || EVP_DigestUpdate(context.get(), pdf.data(), holeStart) != 1
        || EVP_DigestUpdate(context.get(), pdf.data() + holeEnd, pdf.size() - holeEnd) != 1
        || EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        throw SigningError("cannot hash the PDF: " + openSslReason());
    return std::string(reinterpret_cast<char *>(digest), length);
}

void writeByteRange(std::string &pdf, std::size_t at, std::size_t holeStart, std::size_t holeEnd)
{
    const std::size_t values[] = { holeStart, holeEnd, pdf.size() - holeEnd };
    // The + 2 skips the "0 " before the first field; each number is written left-aligned over its
    // field's spaces, and stepping kRangeWidth + 1 skips the field and its separating space. The
    // numbers are the first range's length, the second's start and its length.
    std::size_t position = at + std::strlen(kByteRange) + 2;
    for (const std::size_t value : values) {
        const std::string digits = std::to_string(value);
        pdf.replace(position, digits.size(), digits);
        position += kRangeWidth + 1;
    }
}

} // namespace

std::string signPdf(const std::string &pdf, SigningKey &key, const SignatureOptions &options)
{
    PdfRevision revision(pdf);
    const std::size_t room = cmsSignatureRoom(key, !options.timestampUrl.empty());
    // A signingTime of 0 means now.
    const Update update = readUpdate(
        revision, room, options.signingTime ? options.signingTime : std::time(nullptr));

    std::string signedPdf;
    signedPdf.reserve(pdf.size() + 2 * room + 4096);
    signedPdf = pdf;
    // The update goes after a line end, as appendUpdate requires.
    if (signedPdf.back() != '\n' && signedPdf.back() != '\r')
        signedPdf += '\n';
    const std::size_t dictionary = appendUpdate(signedPdf, update.objects, update.trailer).front();
    // The hole is the hexadecimal string with its angle brackets.
    const std::size_t holeStart
        = signedPdf.find(kContents, dictionary) + std::strlen(kContents) - 1;
    // Example: with '<' at 10000 and room 8192, the closing '>' is at 26385 and the hole ends
    // before 26386.
    const std::size_t holeEnd = holeStart + 2 * room + 2;
    // The ranges must be written before hashing, since they lie outside the hole and are signed
    // too.
    writeByteRange(signedPdf, signedPdf.find(kByteRange, dictionary), holeStart, holeEnd);

    const std::string cms
        = cmsSignature(sha256OfRanges(signedPdf, holeStart, holeEnd), key, options.timestampUrl);
    if (cms.size() > room)
        throw SigningError("the signature takes " + std::to_string(cms.size())
            + " bytes, more than the " + std::to_string(room) + " reserved for it");
    const std::string digits = hex(reinterpret_cast<const unsigned char *>(cms.data()), cms.size());
    // Written just after '<' over as many zeros; the unused zeros stay as padding, so no offset
    // moves.
    signedPdf.replace(holeStart + 1, digits.size(), digits);
    return signedPdf;
}

} // namespace monit12
