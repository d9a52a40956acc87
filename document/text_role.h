// What a text of the statement is to a reader: it decides how the text is tagged for
// assistive technology, never how it looks.
#pragma once

#include <cstdint>

namespace monit12 {

enum class TextRole : std::uint8_t {
    Text, // anything else: column heads, marks, "a detrarre:"
    Heading, // the municipality and the statement's titles
    Code, // E1, S10, EF N ...
    Description, // what a row is, including the captions and formulas of totals
    Basis, // "Accertamenti", "Riscossioni(1)", "Impegni", "Pagamenti (1)"
    Amount, // a revenue or expenditure line's amount
    Total, // a computed figure
    Verdict,
    Footnote,
};
inline constexpr int kTextRoleCount = 9;

} // namespace monit12
