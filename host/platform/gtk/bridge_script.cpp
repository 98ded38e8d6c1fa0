/*
 * Builds the two JavaScript sources the GTK host injects for the bridge, as plain strings with the
 * host's values concatenated in as literal text. A call travels from the page script's invoke, as
 * a JSON kBridgeCallEvent, to the relay, which posts it with the token to the WebKit message
 * handler; the handler's promise result comes back as a kBridgeReplyEvent and settles the matching
 * pending promise by id. In the cookie jar, a cookie with neither Max-Age nor Expires stays in
 * session memory; "a=1; max-age=60" is stored with an expiry 60000 ms from now, and "a=1;
 * max-age=0" deletes it.
 */
#include "gtk/bridge_script.h"

namespace veltrane::gtk {

namespace {

// WebKit keeps no cookies for a custom scheme, so document.cookie of the app's pages is served
// from a small jar: cookies with an expiry in local storage ("vt.cookies"), so they outlive the
// window like the rest of its state; session cookies in memory. Max-Age wins over Expires; an
// expiry in the past deletes. Used only where the web view's own cookies do not work.
constexpr const char* kCookieJar = R"JS(
  const cookie = Object.getOwnPropertyDescriptor(Document.prototype, "cookie");
  cookie.set.call(document, "__veltrane_cookie_probe=1; max-age=1");
  if (!cookie.get.call(document).includes("__veltrane_cookie_probe")) {
    const key = "vt.cookies";
    const session = new Map();
    const stored = () => {
      try {
        const jar = JSON.parse(localStorage.getItem(key) || "{}");
        return jar && typeof jar === "object" ? jar : {};
      } catch {
        return {};
      }
    };
    const live = () => {
      const jar = stored();
      const now = Date.now();
      for (const name of Object.keys(jar)) {
        if (!(typeof jar[name].expires === "number" && jar[name].expires > now)) delete jar[name];
      }
      return jar;
    };
    Object.defineProperty(document, "cookie", {
      configurable: true,
      get() {
        const all = new Map(session);
        for (const [name, entry] of Object.entries(live())) all.set(name, String(entry.value));
        return [...all].map(([name, value]) => (name ? name + "=" + value : value)).join("; ");
      },
      set(text) {
        const [pair, ...attributes] = String(text).split(";");
        const equals = pair.indexOf("=");
        const name = equals < 0 ? "" : pair.slice(0, equals).trim();
        const value = (equals < 0 ? pair : pair.slice(equals + 1)).trim();
        let maxAge = null;
        let expires = null;
        for (const attribute of attributes) {
          const at = attribute.indexOf("=");
          const label = (at < 0 ? attribute : attribute.slice(0, at)).trim().toLowerCase();
          const setting = at < 0 ? "" : attribute.slice(at + 1).trim();
          if (label === "max-age" && /^-?\d+$/.test(setting)) maxAge = Date.now() + Number(setting) * 1000;
          if (label === "expires" && !Number.isNaN(Date.parse(setting))) expires = Date.parse(setting);
        }
        const until = maxAge ?? expires;
        const jar = live();
        delete jar[name];
        session.delete(name);
        if (until === null) session.set(name, value);
        else if (until > Date.now()) jar[name] = { value, expires: until };
        try {
          localStorage.setItem(key, JSON.stringify(jar));
        } catch {
          // Storage full or unavailable: the cookie lives as long as the page.
          if (until !== null && until > Date.now()) session.set(name, value);
        }
      },
    });
  }
)JS";

}  // namespace

// Every value spliced into these scripts is the host's own (letters, digits, ':', '/', '.',
// '-'), never page input.

std::string bridge_page_script(const std::string& platform, const std::string& media_base) {
  // Each invoke takes the next id from a counter starting at 1, stores its resolve and reject in
  // pending, and dispatches the JSON call. A reply whose JSON does not parse, or whose id is no
  // longer pending, is dropped, so a repeated reply settles nothing twice. Arguments that
  // JSON.stringify throws on reject the promise before any event is sent, and undefined arguments
  // become {}. The host object is frozen, non-writable and non-configurable, so page code cannot
  // replace it. The cookie jar is spliced inside the same function, so its probe runs as soon as
  // this script does.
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
)JS" + kCookieJar +
         "})();\n";
}

// When the named handler does not exist in this world, the relay returns before adding its
// listener, so calls from the page are never answered. A call needs a numeric id and a string
// command, otherwise it is ignored. The reply copies the id and spreads in either ok/value or
// ok/error; undefined becomes null, since JSON.stringify would drop the field. frame tells the
// host whether this is the top window and gives its origin. Every message carries the token, and
// the reply waits on the promise that postMessage returns.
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
