#pragma once

#include <string_view>

namespace veltrane {

// Content type for a resource path, from its extension; unknown ones are octet streams.
std::string_view content_type_for(std::string_view path);

}  // namespace veltrane
