// Prints what the extended type computes for a handful of edge values, a figure chain and
// many random chains, so that a WebAssembly build (whose own long double has 113 bits) can be
// compared line by line with a native one. Standard C++ only.
#include "data/decimal_to_binary.h"
#include "data/extended.h"
#include "data/figures.h"
#include "data/number_format.h"
#include "data/scientific_digits.h"

#include <cfloat>
#include <cinttypes>
#include <cstdio>
#include <random>
#include <string>

using namespace monit12;

namespace {

// The comma and full stop pair handed to formatAmount, so each line also shows the amount as the
// Italian statement prints it.
const Separators kItalian { ",", "." };

// Builds the raw fields first: the sign, the biased exponent as at least four hex digits and the
// significand as sixteen. For finite values it adds the scientificDigits form as digits, e and
// exponent. Last comes the printed amount, cut to 40 characters plus "..." so values near 1E4932
// stay on one line.
std::string describe(Extended v)
{
    // Sign, colon, sixteen significand digits and the exponent digits fit in 48 bytes with room to
    // spare.
    char fields[48];
    std::snprintf(fields, sizeof fields, "%c%04x:%016" PRIx64, v.signBit() ? '-' : '+',
        v.biasedExponent(), v.significand());
    std::string text = fields;
    // Infinities and NaNs have no decimal form, so they show only their fields and the printed
    // text.
    if (v.isFinite()) {
        const ScientificDigits form = scientificDigits(v);
        text += " " + std::string(form.digits.begin(), form.digits.end()) + "e"
            + std::to_string(form.exponent);
    }
    const std::string printed = formatAmount(v, kItalian);
    text += " " + (printed.size() > 40 ? printed.substr(0, 40) + "..." : printed);
    return text;
}

// The name is padded to 34 columns so that the outputs of two builds line up when compared line by
// line.
void show(const char *name, Extended v)
{
    std::printf("%-34s %s\n", name, describe(v).c_str());
}

// FNV-1a over the bits and digits of every result.
struct Checksum
{
    // The 64-bit FNV-1a starting value. Each byte is XORed in and then multiplied by the FNV
    // prime, wrapping modulo 2^64 as unsigned arithmetic does.
    std::uint64_t hash = 14695981039346656037u;
    void add(const std::string &text)
    {
        for (unsigned char c : text)
            hash = (hash ^ c) * 1099511628211u;
    }
};

} // namespace

int main()
{
    // Written to stderr, so stdout holds only the results that the two builds must agree on.
    std::fprintf(stderr, "this platform's own long double: %d significand bits\n", LDBL_MANT_DIG);

    // Calls are nearestExtended(negative, digits, power of ten). They cover the top of the range
    // and just past it, the subnormal boundaries, ties at 2^65, and fractions with no exact binary
    // form.
    show("1E4932", nearestExtended(false, "1", 4932));
    show("1E4933 (overflow)", nearestExtended(false, "1", 4933));
    show("smallest subnormal", nearestExtended(false, "36451995318824746025", -4970));
    show("below half smallest subnormal", nearestExtended(false, "182259976594123730126", -4971));
    show("above half smallest subnormal", nearestExtended(false, "182259976594123730127", -4971));
    show("largest finite", Extended::largestFinite());
    show("2^65+2 (tie, stays even)", nearestExtended(false, "36893488147419103234", 0));
    show("2^65+6 (tie, goes up)", nearestExtended(false, "36893488147419103238", 0));
    show("0,1", nearestExtended(false, "1", -1));
    show("0,30000000000000000001", nearestExtended(false, "30000000000000000001", -20));

    // Fields are sign, biased exponent and significand with its explicit leading bit. Exponent
    // 16383 + 63 gives 2^63 and 16382 gives 1/2. 2^63 + 1/2 needs 65 significand bits, so the sum
    // must round at bit 64.
    const Extended twoTo63 = Extended::fromFields(false, 16383 + 63, Extended::kLeadingBit);
    const Extended half = Extended::fromFields(false, 16382, Extended::kLeadingBit);
    show("2^63 + 1/2 (tie at bit 64)", twoTo63 + half);
    show("(2^63 + 1) + 1/2", (twoTo63 + Extended(1)) + half);
    // Biased exponent 1 with the leading bit is the smallest normal, and exponent 0 with
    // significand 1 the smallest subnormal. Their difference steps across the normal boundary.
    const Extended smallestNormal = Extended::fromFields(false, 1, Extended::kLeadingBit);
    const Extended smallestSubnormal = Extended::fromFields(false, 0, 1);
    show("smallest normal - least step", smallestNormal - smallestSubnormal);
    show("smallest subnormal / 2", smallestSubnormal / Extended(2));
    // Overflow, the invalid inf - inf, the sign of a zero difference, and quotients that are not
    // exact.
    show("largest + largest", Extended::largestFinite() + Extended::largestFinite());
    show("inf - inf", Extended::infinity() - Extended::infinity());
    show("-0 - 0", -Extended() - Extended());
    show("1 / 100", Extended(1) / Extended(100));
    show("2,675", nearestExtended(false, "2675", -3));
    show("-0,005", nearestExtended(true, "5", -3));

    // A figure chain: cents divided by 100, then the statement's own chains.
    MonitoringData d;
    // Revenue slot k gets cents[k-1] / 100, and expenditure slot k gets three times cents[10-k] /
    // 100. The two sides therefore walk the list in opposite orders: for k = 1, revenue holds
    // 54.51 and expenditure 2999.97.
    const long long cents[] = { 5451, 8206, 14, 41, 4, 3, 70, 2, 123456789, 99999 };
    for (int k = 1; k <= 10; ++k) {
        d.Importi[std::size_t(kRevenueBase + k - 1)] = Extended(cents[k - 1]) / Extended(100);
        d.Importi[std::size_t(kExpenditureBase + k - 1)]
            = Extended(cents[10 - k] * 3) / Extended(100);
    }
    d.Obiettivo = Extended(5451) / Extended(100);
    d.RettificaNetta = d.S(19);
    show("EF N", entrateFinaliNette(d));
    show("SF N", s3Spesefin(d));
    show("SFIN", s5SaldoFin(d));
    show("DIF", s10Dif(d));
    // The verdict caption is printed too, so a DIF difference that changes the caption shows on a
    // line of its own.
    std::printf("%-34s %s\n", "verdict", verdictCaption(s10Dif(d)));

    // Random chains like the figures': 18 amounts of random size read and divided by 100.
    std::mt19937_64 random(20120101);
    // below(n) is the generator's output modulo n. With the fixed seed, both builds draw the same
    // sequence, since mt19937_64's output is fixed by the C++ standard.
    auto below = [&](std::uint64_t n) { return random() % n; };
    Checksum checksum;
    const int chains = 5000;
    for (int chain = 0; chain < chains; ++chain) {
        Extended sum;
        for (int i = 0; i < 18; ++i) {
            std::string digits;
            // Mantissas have 1 to 14 digits, or 1 to 30 digits one time in twenty, so some exceed
            // what the significand can hold.
            const std::uint64_t length = 1 + below(below(20) == 0 ? 30 : 14);
            for (std::uint64_t k = 0; k < length; ++k)
                digits += char('0' + below(10));
            const std::uint64_t kind = below(50);
            // The power of ten is drawn as follows. One time in 50 it lies near the top of the
            // range (4925 to 4936), and one in 50 near the bottom (-4930 to -4974). Eight in 50
            // fall from -30 to 29, and the other 40 from 0 to -3, like ordinary amounts.
            const std::int64_t power = kind == 0 ? std::int64_t(below(12)) + 4925
                : kind == 1                      ? -std::int64_t(below(45)) - 4930
                : kind < 10                      ? std::int64_t(below(60)) - 30
                                                 : -std::int64_t(below(4));
            // A quarter of the amounts are negative. Dividing by 100 repeats the figure chain's
            // step from cents to euros.
            const Extended euros = nearestExtended(below(4) == 0, digits, power) / Extended(100);
            // The first amount starts the sum; after that, a third are added and the rest
            // subtracted. Every amount and running sum is hashed, so a single differing bit
            // anywhere changes the final checksum.
            sum = i == 0 ? euros : below(3) == 0 ? sum + euros : sum - euros;
            checksum.add(describe(euros));
            checksum.add(describe(sum));
        }
    }
    // One line sums up all 5000 chains, so the random part adds a single line to the comparison.
    std::printf(
        "%-34s %d chains, checksum %016" PRIx64 "\n", "random chains", chains, checksum.hash);
    return 0;
}
