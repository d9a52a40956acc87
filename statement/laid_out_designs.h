// The two page designs with every label laid out: the same for every statement measured with
// the same metrics, so laid out once per thread and metrics (most of the work of filling a
// statement otherwise), and each statement gets its own copy to write its captions into.
#pragma once

#include "statement/report_model.h"

#include <string_view>

namespace monit12 {

class TextMetrics;

Report laidOutDesign(std::string_view resourcePath, const TextMetrics &metrics);

} // namespace monit12
