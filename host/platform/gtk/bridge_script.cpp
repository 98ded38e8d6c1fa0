#include "gtk/bridge_script.h"

namespace veltrane::gtk {

// Every value spliced into these scripts is the host's own (letters, digits, ':', '/', '.',
// '-'), never page input.

std::string bridge_page_script(const std::string& platform, const std::string& media_base) {
  return std::string(R"JS((() => {
  const pending = new Map();
  let next = 0;
  window.addEventListener(")JS") +
         kBridgeReplyEvent + R"JS(", (event) => {
    let answer;
    try {
      answer = JSON.parse(event.detail);
    } catch {
      return;
    }
    const call = answer && pending.get(answer.id);
    if (!call) return;
    pending.delete(answer.id);
    if (answer.ok) call.resolve(answer.value);
    else call.reject(new Error(answer.error));
  });
  const invoke = (command, args) => {
    if (typeof command !== "string") return Promise.reject(new TypeError("command must be a string"));
    const id = ++next;
    let detail;
    try {
      detail = JSON.stringify({ id, command, args: args === undefined ? {} : args });
    } catch (error) {
      return Promise.reject(error);
    }
    return new Promise((resolve, reject) => {
      pending.set(id, { resolve, reject });
      window.dispatchEvent(new CustomEvent(")JS" +
         kBridgeCallEvent + R"JS(", { detail }));
    });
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

std::string bridge_relay_script(const std::string& handler_name, const std::string& token) {
  return std::string(R"JS((() => {
  const handlers = window.webkit && window.webkit.messageHandlers;
  const handler = handlers && handlers[")JS") +
         handler_name + R"JS("];
  if (!handler) return;
  const token = ")JS" +
         token + R"JS(";
  window.addEventListener(")JS" +
         kBridgeCallEvent + R"JS(", (event) => {
    let call;
    try {
      call = JSON.parse(event.detail);
    } catch {
      return;
    }
    if (!call || typeof call.id !== "number" || typeof call.command !== "string") return;
    const reply = (answer) => {
      window.dispatchEvent(new CustomEvent(")JS" +
         kBridgeReplyEvent + R"JS(", { detail: JSON.stringify({ id: call.id, ...answer }) }));
    };
    const frame = { top: window.top === window, origin: location.protocol + "//" + location.host };
    handler
      .postMessage(JSON.stringify({ token, frame, command: call.command, args: call.args }))
      .then(
        (value) => reply({ ok: true, value: value === undefined ? null : value }),
        (error) => reply({ ok: false, error: String((error && error.message) || error) }),
      );
  });
})();
)JS";
}

}  // namespace veltrane::gtk
