// An amount as the statement prints it, in a form every program reads the same way.
#pragma once

#include "data/extended.h"

#include <string>

namespace monit12 {

// The printed amount (rounded to cents exactly as on the sheet) with a full stop as decimal
// mark, no grouping, "-" for a negative printed value and every integer digit however large:
// 1234567.891 gives "1234567.89", -0.004 gives "0.00". A value that is no number prints as
// on the sheet ("INF", "-INF", "NAN"), which is no decimal text.
std::string plainAmountText(Extended amount);

} // namespace monit12
