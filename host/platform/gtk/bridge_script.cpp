#include "gtk/bridge_script.h"

namespace veltrane::gtk {

std::string bridge_script(const std::string& handler_name, const std::string& token, const std::string& platform,
                          const std::string& media_base) {
  // All four are the host's own values (letters, digits, ':', '/', '.', '-'), never page input.
  return R"JS((() => {
  const handlers = window.webkit && window.webkit.messageHandlers;
  const handler = handlers && handlers[")JS" +
         handler_name + R"JS("];
  if (!handler) return;
  const token = ")JS" +
         token + R"JS(";
  const invoke = (command, args) => {
    if (typeof command !== "string") return Promise.reject(new TypeError("command must be a string"));
    let message;
    try {
      message = JSON.stringify({ token, command, args: args === undefined ? {} : args });
    } catch (error) {
      return Promise.reject(error);
    }
    return handler.postMessage(message);
  };
  Object.defineProperty(window, "__VELTRANE_HOST__", {
    value: Object.freeze({ invoke, platform: ")JS" +
         platform + R"JS(", mediaBase: ")JS" + media_base + R"JS(" }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})();
)JS";
}

}  // namespace veltrane::gtk
