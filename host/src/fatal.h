#pragma once

#include <string_view>

namespace veltrane {

// Ends the process with a fatal error message on standard error.
[[noreturn]] void fatal(std::string_view message);

}  // namespace veltrane
