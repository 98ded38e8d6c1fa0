// Hides a window from screen capture while protected content is on screen.
#pragma once

#include <optional>
#include <string>

#include "native_window.h"

namespace veltrane::capture_protection {

// Returns nothing on success, or the error text.
std::optional<std::string> set(const NativeWindow& window, bool enabled);

}  // namespace veltrane::capture_protection
