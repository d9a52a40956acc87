// The two page designs, compiled into the program as bytes (statement/designs/*.design) so that
// loading them opens no file and needs no resource system.
#pragma once

#include <optional>
#include <string_view>

namespace monit12 {

inline constexpr std::string_view kCompiledDesignNames[]
    = { ":/designs/quickrep1.design", ":/designs/quickrep2.design" };

// The bytes of a design named in kCompiledDesignNames; nullopt for any other name.
std::optional<std::string_view> compiledDesign(std::string_view name);

} // namespace monit12
