#pragma once

#include <string>

namespace veltrane::gtk {

// The bridge lives in two scripts, both injected only into the app's own top frame before
// any page script:
// - the page script defines window.__VELTRANE_HOST__ { invoke(command, args), platform,
//   mediaBase } in the page's world; it holds no secret and reaches the host only through
//   the relay, by DOM events on the window;
// - the relay runs in an isolated script world, the only world where the host's message
//   handler exists. It alone knows the per-launch `token` and tells the host which frame
//   it runs in.
// Frames of other origins share neither the relay nor the handler.
// `media_base` is where media elements reach the media proxy (empty: the `media` scheme).
std::string bridge_page_script(const std::string& platform, const std::string& media_base);
std::string bridge_relay_script(const std::string& handler_name, const std::string& token);

// The events that carry calls and replies between the two scripts.
inline constexpr const char* kBridgeCallEvent = "veltrane:host-call";
inline constexpr const char* kBridgeReplyEvent = "veltrane:host-reply";

}  // namespace veltrane::gtk
