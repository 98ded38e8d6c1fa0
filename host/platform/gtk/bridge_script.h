#pragma once

#include <string>

namespace veltrane::gtk {

// The script injected into the app's top frame before any page script: it defines
// window.__VELTRANE_HOST__ with invoke(command, args). Calls carry `token`, which only
// this script knows, so frames of other origins cannot use the message handler.
// `media_base` is where media elements reach the media proxy (empty: the `media` scheme).
std::string bridge_script(const std::string& handler_name, const std::string& token, const std::string& platform,
                          const std::string& media_base);

}  // namespace veltrane::gtk
