#include "data/data_fields.h"

#include "data/characters.h"
#include "data/data_error.h"
#include "data/data_file_lines.h"
#include "encoding/cp1252.h"

namespace monit12 {

using detail::cutField;
using detail::trimControls;

namespace {

constexpr int kRevenueLinesAfterHeader = 18; // E2..E19
constexpr std::size_t kDataAlPosition = 159;
constexpr std::size_t kDataAlLength = 10;

// The lines are kept only as far as these fields reach: the last one of the header, the
// amount on the other lines.
static_assert(kDataAlPosition + kDataAlLength - 1 == kHeaderCharacters);
// The objective field must end inside the header's kept characters.
static_assert(kObjectivePosition + kAmountLength - 1 < kHeaderCharacters);
static_assert(kAmountPosition + kAmountLength - 1 == kAmountLineCharacters);
constexpr int kExpenditureLines = 19; // S1..S19

// A byte that no number holds, for a character the code page has no byte for.
constexpr char kNoNumberByte = '\x81';

std::string textField(std::u32string_view line, std::size_t position, std::size_t length)
{
    return utf8Text(trimControls(cutField(line, position, length)));
}

// The field as the number grammar reads it: each character as its code page byte. A code
// page 1252 file gives back its own bytes, so it converts exactly as it always has.
std::string grammarBytes(std::u32string_view field)
{
    std::string bytes;
    bytes.reserve(field.size());
    for (char32_t c : field)
        bytes += char(cp1252Byte(c).value_or(static_cast<unsigned char>(kNoNumberByte)));
    return bytes;
}

Extended takeAmount(std::u32string_view line, int number, std::size_t position,
    char decimalSeparator, const AmountFailures &onFailure)
{
    if (const std::optional<Extended> euros = amountAt(line, position, decimalSeparator))
        return *euros;
    // The failure record carries the line number, the field's first position and its raw
    // characters, for the handler to report or throw.
    onFailure({ number, position, cutField(line, position, kAmountLength) });
    return Extended();
}

} // namespace

std::string decodeCp1252(std::string_view bytes)
{
    return utf8Text(detail::cp1252Characters(bytes));
}

std::optional<Extended> amountAt(
    std::u32string_view line, std::size_t position, char decimalSeparator)
{
    const std::optional<Extended> cents
        = parseNumber(grammarBytes(cutField(line, position, kAmountLength)), decimalSeparator);
    if (!cents)
        return std::nullopt;
    // The parsed number is divided by 100, so a field reading 12345 yields 123.45.
    return *cents / Extended(100);
}

void throwConversionError(const AmountFailure &failure)
{
    // The place spans the whole amount field, from its position to position + kAmountLength - 1.
    throw ConversionError(
        failure.found, { failure.line, failure.position, failure.position + kAmountLength - 1 });
}

void takeHeaderName(std::u32string_view line, MonitoringData &data)
{
    data.NomeComune = textField(line, 25, 100);
}

void takeHeaderRest(std::u32string_view line, MonitoringData &data, char decimalSeparator,
    const AmountFailures &onFailure)
{
    data.Importi[kRevenueBase] = takeAmount(line, 1, kAmountPosition, decimalSeparator, onFailure);
    data.Obiettivo = takeAmount(line, 1, kObjectivePosition, decimalSeparator, onFailure);
    data.DataDal = textField(line, 148, 10);
    data.DataAl = textField(line, kDataAlPosition, kDataAlLength);
    // Unlike the other text fields, the year is not trimmed.
    data.Anno = utf8Text(cutField(line, 126, 4));
}

void readAmountLines(const DataFileLines &lines, MonitoringData &data, char decimalSeparator,
    const AmountFailures &onFailure)
{
    int number = 2;
    for (int i = 1; i <= kRevenueLinesAfterHeader; ++i, ++number)
        data.Importi[kRevenueBase + i]
            = takeAmount(lines.line(number), number, kAmountPosition, decimalSeparator, onFailure);
    for (int i = 0; i < kExpenditureLines; ++i, ++number)
        data.Importi[kExpenditureBase + i]
            = takeAmount(lines.line(number), number, kAmountPosition, decimalSeparator, onFailure);
    data.RettificaNetta = takeAmount(
        lines.line(kDataLines), kDataLines, kAmountPosition, decimalSeparator, onFailure);
}

namespace detail {

std::u32string_view cutField(std::u32string_view line, std::size_t position, std::size_t length)
{
    // Positions count from 1, and 0 is read as 1. A field past the end is empty, and substr clamps
    // the length: a 150-character line read at 148 with length 10 gives 3 characters.
    const std::size_t start = position > 0 ? position - 1 : 0;
    if (start >= line.size())
        return {};
    return line.substr(start, length);
}

std::u32string_view trimControls(std::u32string_view text)
{
    // Everything at or below 32 counts, so spaces are trimmed along with the control characters.
    auto isControl = [](char32_t c) { return c <= 32; };
    while (!text.empty() && isControl(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isControl(text.back()))
        text.remove_suffix(1);
    return text;
}

std::u32string cp1252Characters(std::string_view bytes)
{
    std::u32string characters;
    characters.reserve(bytes.size());
    for (char byte : bytes)
        characters += cp1252CodePoint(static_cast<unsigned char>(byte));
    return characters;
}

Extended convertAmount(std::u32string_view line, std::size_t position, char decimalSeparator)
{
    return takeAmount(line, 0, position, decimalSeparator, throwConversionError);
}

} // namespace detail

} // namespace monit12
