/*
 * Builds in-memory batch input files from one seeded std::mt19937, so the same seed gives the same
 * files. For each file, generateDataFiles picks a municipality and randomFigures draws amounts per
 * inhabitant, scaled by a random population. dataLines then lays out a header line and 37 amount
 * lines, each with a 14-character amount at offsets 9 to 22. On files chosen by the even spread of
 * bad files, spoil damages one amount line or cuts the file short, and returns the reader's
 * expected error text. The file name and line end are drawn after the contents, and every draw for
 * a file happens before any draw for the next.
 */
#include "data_file_generator.h"

#include <array>
#include <cmath>
#include <random>

namespace monit12::test {

namespace {

// Names as the accounting systems write them: upper case, accents in code page 1252.
const std::array<const char *, 40> kMunicipalities = {
    "CANT\xD9",
    "FORL\xCC",
    "SAN DON\xC0 DI PIAVE",
    "CITT\xC0 DI CASTELLO",
    "NARD\xD2",
    "PATERN\xD2",
    "SANT'ANTIOCO",
    "REGGIO NELL'EMILIA",
    "ASCOLI PICENO",
    "BORGO SAN LORENZO",
    "CASTELNUOVO DEL GARDA",
    "VIGEVANO",
    "LECCO",
    "SONDRIO",
    "ALGHERO",
    "ACIREALE",
    "MONTEBELLUNA",
    "FOLIGNO",
    "GUBBIO",
    "CERIGNOLA",
    "ROVERETO",
    "BRESSANONE",
    "AOSTA",
    "CHIAVARI",
    "SARZANA",
    "EMPOLI",
    "VOLTERRA",
    "TERMOLI",
    "AVEZZANO",
    "SULMONA",
    "MATERA",
    "MELFI",
    "CROTONE",
    "TROPEA",
    "MARSALA",
    "ERICE",
    "TEMPIO PAUSANIA",
    "SANT'AGATA DE' GOTI",
    "MOTTA SANT'ANASTASIA",
    "VALLE D'AOSTA",
};

// Holds the one engine that every draw goes through, so the output depends on the seed and on the
// order of the calls.
class Random
{
public:
    explicit Random(std::uint32_t seed)
        : m_engine(seed)
    {
    }
    // Uniform in [low, high); computed from the engine's raw output, which the standard fixes.
    double uniform(double low, double high)
    {
        // The engine's 32-bit output is divided by one more than its largest value, which keeps
        // the fraction below 1 so the result never reaches high.
        return low + (high - low) * (m_engine() / 4294967296.0);
    }
    // A p of 0 is never true, and a p of 1 is always true.
    bool chance(double p) { return uniform(0, 1) < p; }
    // Truncating a draw that stays below size gives an index from 0 to size - 1 for any non-zero
    // size.
    std::size_t index(std::size_t size) { return std::size_t(uniform(0, double(size))); }

private:
    std::mt19937 m_engine;
};

// Cuts or pads the text to exactly width characters; for example, "COMUNE DI AOSTA" at width 100
// gets 85 trailing spaces.
std::string leftJustified(const std::string &text, std::size_t width)
{
    std::string s = text.substr(0, width);
    s.resize(width, ' ');
    return s;
}

// Right-aligns the amount in 14 characters; for example, -1234 gives "-" then nine zeros then
// "1234" when zero-padded, and nine spaces then "-1234" otherwise.
std::string amountField(long long cents, bool zeroPadded)
{
    std::string digits = std::to_string(cents < 0 ? -cents : cents);
    const std::string sign = cents < 0 ? "-" : "";
    if (zeroPadded)
        return sign + std::string(14 - sign.size() - digits.size(), '0') + digits;
    return std::string(14 - sign.size() - digits.size(), ' ') + sign + digits;
}

// Keeps the bytes A to Z and turns every other byte, such as a space, an apostrophe or an accented
// letter, into an underscore; "SANT'ANTIOCO" becomes "SANT_ANTIOCO".
std::string slug(const std::string &name)
{
    std::string s;
    for (const char c : name)
        s += (c >= 'A' && c <= 'Z') ? c : '_';
    return s;
}

// Cents per inhabitant, drawn within a range of euros.
long long perCapita(Random &random, double population, double lowEuros, double highEuros)
{
    // A negative lowEuros, as used for OB, can make the result negative.
    return std::llround(population * random.uniform(lowEuros, highEuros) * 100);
}

struct Figures
{
    std::array<long long, 20> E {}; // E[1]..E[19], cents
    std::array<long long, 20> S {};
    long long OB = 0;
};

Figures randomFigures(Random &random)
{
    Figures f;
    // The population is drawn evenly on a log scale, so 300 to 3000 inhabitants is as likely as
    // 25000 to 250000.
    const double population = std::exp(random.uniform(std::log(300.0), std::log(250000.0)));
    f.E[1] = perCapita(random, population, 350, 750); // taxes
    f.E[2] = perCapita(random, population, 50, 250); // transfers
    f.E[3] = perCapita(random, population, 80, 300); // other current revenue
    for (int k = 4; k <= 10; ++k) // the deductions are mostly nil
        f.E[k] = random.chance(0.3) ? perCapita(random, population, 0, 15) : 0;
    f.E[11] = perCapita(random, population, 30, 400); // capital revenue
    for (int k = 12; k <= 18; ++k)
        f.E[k] = random.chance(0.25) ? perCapita(random, population, 0, 20) : 0;
    f.E[19] = random.chance(0.1) ? perCapita(random, population, 0, 5) : 0;
    const long long current = f.E[1] + f.E[2] + f.E[3];
    // Current spending comes to 85 to 100 percent of the three current revenues.
    f.S[1] = std::llround(double(current) * random.uniform(0.85, 1.0));
    for (int k = 2; k <= 7; ++k)
        f.S[k] = random.chance(0.3) ? perCapita(random, population, 0, 10) : 0;
    // Capital spending S[8] comes to 60 to 130 percent of capital revenue E[11].
    f.S[8] = std::llround(double(f.E[11]) * random.uniform(0.6, 1.3));
    for (int k = 9; k <= 19; ++k)
        f.S[k] = random.chance(0.2) ? perCapita(random, population, 0, 15) : 0;
    f.OB = perCapita(random, population, -20, 80);
    // Now and then a correction entered as a negative amount.
    if (random.chance(0.05))
        f.E[3 + int(random.index(7))] *= -1;
    return f;
}

// Lines come out in a fixed order: the header, ENT000002 to ENT000019, then SPE000001 to
// SPE000019, 38 in all. Each line starts with a 9-character code, which puts its amount at offsets
// 9 to 22, and spoil relies on that. A single zeroPadded draw applies to every amount in the file.
std::vector<std::string> dataLines(Random &random, const std::string &municipality)
{
    const Figures f = randomFigures(random);
    const bool zeroPadded = random.chance(0.2);
    // When the period is left out, 21 spaces take its place, so the header keeps its length.
    const bool period = random.chance(0.9);
    std::vector<std::string> lines;
    lines.push_back("MON120001" + amountField(f.E[1], zeroPadded) + " "
        + leftJustified("COMUNE DI " + municipality, 100) + " 2012   "
        + amountField(f.OB, zeroPadded) + " "
        + (period ? "01/01/2012 31/12/2012" : std::string(21, ' ')));
    // For example, prefix ENT with k 2 gives ENT000002.
    auto code = [](const char *prefix, int k) {
        const std::string n = std::to_string(k);
        return std::string(prefix) + std::string(6 - n.size(), '0') + n;
    };
    for (int k = 2; k <= 19; ++k)
        lines.push_back(code("ENT", k) + amountField(f.E[k], zeroPadded));
    for (int k = 1; k <= 19; ++k)
        lines.push_back(code("SPE", k) + amountField(f.S[k], zeroPadded));
    return lines;
}

// Spoils one of the lines in one of three ways; returns the error text the reader gives.
std::string spoil(Random &random, std::vector<std::string> &lines, int kind)
{
    const std::size_t line = 1 + random.index(lines.size() - 1); // an amount line
    std::string &text = lines[line];
    // The caller passes its running count of bad files, so the three kinds of damage take turns.
    switch (kind % 3) {
    case 0: { // a letter O typed for a zero
        // The amount ends each amount line, and an amount always has at least one digit, so the
        // last digit found is inside the field.
        const std::size_t at = text.find_last_of("0123456789");
        text[at] = 'O';
        return "'" + text.substr(9, 14) + "' is not a valid floating point value.";
    }
    case 1: { // a tab between the digits
        const std::size_t first = text.find_first_of("0123456789", 9);
        const std::size_t last = text.find_last_of("0123456789");
        // When the digits span fewer than three positions, no position lies strictly between the
        // first and last digit. In that case a fixed field with a digit on each side of the tab
        // replaces the whole field.
        if (last - first < 2)
            text.replace(9, 14, "       1\t00000");
        else
            text[(first + last) / 2] = '\t';
        // The message shows the tab as \x09.
        std::string shown = text.substr(9, 14);
        shown.replace(shown.find('\t'), 1, "\\x09");
        return "'" + shown + "' is not a valid floating point value.";
    }
    default: // cut short: the first missing line has an empty field
        lines.resize(line);
        return "'' is not a valid floating point value.";
    }
}

} // namespace

// All draws for one file happen before the next file starts, so the seed alone fixes every file,
// in generation order.
std::vector<GeneratedDataFile> generateDataFiles(int count, int badCount, std::uint32_t seed)
{
    Random random(seed);
    std::vector<GeneratedDataFile> files;
    int spoiled = 0;
    for (int i = 0; i < count; ++i) {
        const std::string municipality = kMunicipalities[random.index(kMunicipalities.size())];
        std::vector<std::string> lines = dataLines(random, municipality);
        GeneratedDataFile file;
        // Bad files spread evenly: the i-th is bad when it crosses the next multiple.
        if (badCount > 0 && (long long)(i + 1) * badCount / count > spoiled)
            file.expectedError = spoil(random, lines, spoiled++);
        const std::string number = std::to_string(i + 1);
        // Pads the number to five digits, so the 42nd file starts with 00042_; longer numbers are
        // kept whole.
        file.name = std::string(5 - std::min<std::size_t>(5, number.size()), '0') + number + "_"
            + slug(municipality) + (random.chance(0.15) ? ".txt" : ".TXT");
        // One choice per file: CR LF in 80 percent of files, LF in the rest.
        const std::string end = random.chance(0.8) ? "\r\n" : "\n";
        for (const std::string &line : lines)
            file.bytes += line + end;
        files.push_back(std::move(file));
    }
    return files;
}

} // namespace monit12::test
