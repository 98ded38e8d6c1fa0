// Text from outside (keyring entries, files, page suggestions) made safe to pass on as UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace veltrane {

// `text` with every byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string valid_utf8(std::string_view text);

}  // namespace veltrane
