// The two page designs, compiled into the program as bytes (statement/designs/*.design) so that
// loading them opens no file and needs no resource system.
#pragma once

#include <optional>
#include <string_view>

namespace monit12 {

// The bytes of ":/designs/quickrep1.design" or ":/designs/quickrep2.design"; nullopt for any
// other name.
std::optional<std::string_view> compiledDesign(std::string_view name);

} // namespace monit12
