/*
 * Turns screen-capture protection on or off for a window by fetching its native handle and passing
 * it to the AppKit helper. On other platforms, or for a handle of another kind, it returns an
 * error text instead.
 */
#include "capture_protection.h"

#if defined(__APPLE__)
#include "appkit/sharing_type.h"
#endif

namespace veltrane::capture_protection {

std::optional<std::string> set(const NativeWindow& window, bool enabled) {
  auto handle = window.native_handle();
  if (auto* error = std::get_if<std::string>(&handle)) return *error;
  const auto& native = std::get<NativeHandle>(handle);
  if (native.kind != NativeHandle::Kind::AppKitView) return std::string("window is not an AppKit window");
#if defined(__APPLE__)
  return appkit::set_sharing_type(native.pointer, enabled);
#else
  (void)enabled;
  return std::string("window is not an AppKit window");
#endif
}

}  // namespace veltrane::capture_protection
