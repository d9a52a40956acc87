// Cutting fields out of a line by position and converting them. A line is its characters
// (code points), decoded from the file's encoding, so positions count characters.
#pragma once

#include "data/monitoring_data.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace monit12 {

class DataFileLines;

// Code page 1252 bytes to UTF-8 (undefined bytes map to their C1 control code points).
std::string decodeCp1252(std::string_view bytes);

// The number grammar of an amount field, applied to the text exactly as it stands:
// blanks, optional sign, digits with an optional decimal separator and digits,
// optional exponent, blanks. Returns nothing when the text does not convert or overflows.
std::optional<Extended> parseNumber(std::string_view text, char decimalSeparator);

// The 14-character amount field at `position` of a line, converted and divided by 100;
// nothing when it does not convert.
std::optional<Extended> amountAt(
    std::u32string_view line, std::size_t position, char decimalSeparator);

// An amount field that did not convert: where it stands and what it holds.
struct AmountFailure
{
    int line; // 1 to 38
    std::size_t position; // of the field's first character; the field is 14 long
    std::u32string_view found; // the field's characters, fewer on a short line
};

// Called for each failing amount. The statement's reading throws (ConversionError) and so
// stops at its first failure; a check records it and returns, and the reading goes on with
// that amount left zero.
using AmountFailures = std::function<void(const AmountFailure &)>;
[[noreturn]] void throwConversionError(const AmountFailure &failure);

inline constexpr std::size_t kAmountPosition = 10;
inline constexpr std::size_t kAmountLength = 14;
inline constexpr std::size_t kObjectivePosition = 133;

// Header line, in the order of the file's definition: NomeComune, E1, Obiettivo, DataDal, DataAl,
// Anno. Split in two so that the caller can write the name before the amounts are converted.
void takeHeaderName(std::u32string_view line, MonitoringData &data);
void takeHeaderRest(std::u32string_view line, MonitoringData &data, char decimalSeparator,
    const AmountFailures &onFailure = throwConversionError);

// Lines 2 to 38: E2..E19 into slots 1..18, S1..S19 into slots 30..48, then RettificaNetta
// from line 38 once more. With the default handler it stops at the first failing line with
// the earlier slots filled.
void readAmountLines(const DataFileLines &lines, MonitoringData &data, char decimalSeparator,
    const AmountFailures &onFailure = throwConversionError);

// The steps of the reading above, each tried on its own by the tests.
namespace detail {

// Characters position..position+length-1 (counted from 1), or what remains of a shorter line.
std::u32string_view cutField(std::u32string_view line, std::size_t position, std::size_t length);

// Removes every character of code 32 or below at both ends.
std::u32string_view trimControls(std::u32string_view text);

// Code page 1252 bytes as characters.
std::u32string cp1252Characters(std::string_view bytes);

// As amountAt; throws ConversionError carrying the field's characters.
Extended convertAmount(std::u32string_view line, std::size_t position, char decimalSeparator);

} // namespace detail

} // namespace monit12
