#include "data/plain_amount.h"

#include "data/number_format.h"

namespace monit12 {

std::string plainAmountText(Extended amount)
{
    // The sheet's own formatting with fixed separators, so the two texts cannot disagree.
    return formatAmount(amount, Separators { ".", "" });
}

} // namespace monit12
