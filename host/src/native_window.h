// What the host knows of a native window, independent of the windowing toolkit.
#pragma once

#include <string>
#include <variant>

namespace veltrane {

struct NativeHandle {
  enum class Kind { AppKitView, Win32Window, GtkWindow };
  Kind kind;
  void* pointer;
};

class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  virtual std::string label() const = 0;
  // The native handle, or the text of the error when the toolkit cannot give one.
  virtual std::variant<NativeHandle, std::string> native_handle() const = 0;
};

}  // namespace veltrane
