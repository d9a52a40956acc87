// How a signer is named: the common name, and the fiscal code when the subject holds one.
#include "signing/openssl_handles.h"
#include "signing/signer_identity.h"
#include "tests/data/table_rows.h"
#include "tests/signing/signed_pdf_fixtures.h"

#include <openssl/pem.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace monit12 {
namespace {

using test::PrintTo;

// One table row: name becomes the test's name through test::rowName, serialNumber is the subject's
// serial-number text given to fiscalCodeOf, and code is what it must return, empty when the text
// is refused.
struct FiscalCodeRow
{
    std::string name;
    std::string serialNumber;
    std::string code;
};

class FiscalCode : public testing::TestWithParam<FiscalCodeRow>
{
};

// Accepted rows keep the text after a country prefix unchanged or take a bare code as it is, while
// a VAT prefix, a foreign country prefix, a missing character, lower case or a letter in a digit
// position must all give an empty string.
TEST_P(FiscalCode, IsTakenOnlyInItsShape)
{
    EXPECT_EQ(fiscalCodeOf(GetParam().serialNumber), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Rows, FiscalCode,
    testing::Values(
        FiscalCodeRow { "WithCountryPrefix", "TINIT-RSSMRA80A01H501U", "RSSMRA80A01H501U" },
        FiscalCodeRow { "Bare", "VRDLCU75C12F205X", "VRDLCU75C12F205X" },
        FiscalCodeRow { "DigitsReplacedForTwins", "TINIT-RSSMRA80A01H5LMU", "RSSMRA80A01H5LMU" },
        FiscalCodeRow { "VatNumberIsNoPerson", "VATIT-01234567890", "" },
        FiscalCodeRow { "OtherCountry", "TINFR-RSSMRA80A01H501U", "" },
        FiscalCodeRow { "OneCharacterShort", "TINIT-RSSMRA80A01H501", "" },
        FiscalCodeRow { "LowerCase", "TINIT-rssmra80a01h501u", "" },
        FiscalCodeRow { "LetterWhereADigitGoes", "TINIT-RSSMRAB0A01H501U", "" }),
    test::rowName<FiscalCodeRow>);

// certificate is a PEM file name resolved by test::pkiFile; shown is the exact text signerName
// must produce.
struct SignerNameRow
{
    std::string name;
    std::string certificate;
    std::string shown;
};

class SignerName : public testing::TestWithParam<SignerNameRow>
{
};

TEST_P(SignerName, IsTheCommonNameWithTheFiscalCode)
{
    // The file is closed before the asserts, so a failed parse does not leave it open; X509Ptr
    // owns the certificate that was read.
    FILE *file = std::fopen(test::pkiFile(GetParam().certificate).c_str(), "r");
    ASSERT_TRUE(file);
    X509Ptr certificate(PEM_read_X509(file, nullptr, nullptr, nullptr));
    std::fclose(file);
    ASSERT_TRUE(certificate);
    EXPECT_EQ(signerName(certificate.get()), GetParam().shown);
}

// Rows cover a subject with a serial number, one without, and a CA certificate whose name is shown
// with no code after it.
INSTANTIATE_TEST_SUITE_P(Rows, SignerName,
    testing::Values(
        SignerNameRow { "WithFiscalCode", "rsa2048.pem", "Mario Rossi (RSSMRA80A01H501U)" },
        SignerNameRow { "WithoutSerialNumber", "p256.pem", "Anna Bianchi" },
        SignerNameRow { "Authority", "root.pem", "monit12 Test Root CA" }),
    test::rowName<SignerNameRow>);

} // namespace
} // namespace monit12
