#include "media_proxy.h"

#include <curl/curl.h>

#include <array>
#include <cctype>

#include "net_address.h"
#include "url.h"

namespace veltrane::media_proxy {
namespace {

constexpr std::size_t kMaxPathLength = 8192;
// Only these CDN headers are passed on; Content-Length is always set anew in proxied.
constexpr std::array<std::string_view, 6> kCopiedHeaders = {"Content-Type",  "Content-Range", "Accept-Ranges",
                                                            "Cache-Control", "ETag",          "Last-Modified"};

// ASCII case-insensitive comparison, as header names need.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Rejects C0 controls and DEL, so CR or LF never reaches the built URL.
bool has_control_characters(std::string_view s) {
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

// The handle is null if curl_url fails; callers check it before use.
struct CurlUrl {
  CURLU* handle = curl_url();
  ~CurlUrl() { curl_url_cleanup(handle); }
  // Gives nullopt when the part is absent or cannot be read, and frees curl's copy after taking
  // it.
  std::optional<std::string> get(CURLUPart part, unsigned flags = 0) const {
    char* value = nullptr;
    if (curl_url_get(handle, part, &value, flags) != CURLUE_OK) return std::nullopt;
    std::string out = value;
    curl_free(value);
    return out;
  }
};

}  // namespace

// Every answer carries a wildcard CORS header so the web view may read it.
Response plain(int status, std::string_view message) {
  return {status,
          {{"Content-Type", "text/plain; charset=utf-8"}, {"Access-Control-Allow-Origin", "*"}},
          std::string(message),
          {}};
}

// Permits the Range header and lets the browser cache the preflight for 86400 seconds.
Response preflight() {
  return {204,
          {{"Access-Control-Allow-Origin", "*"},
           {"Access-Control-Allow-Methods", "GET, HEAD, OPTIONS"},
           {"Access-Control-Allow-Headers", "Range"},
           {"Access-Control-Max-Age", "86400"}},
          {},
          {}};
}

std::optional<std::string> cdn_url_for(std::string_view cdn_origin, std::string_view request_uri) {
  auto parts = parse_url(request_uri);
  if (!parts) return std::nullopt;
  // The web view's own HTTP client decodes encoded unreserved characters ("%61" → "a") before
  // a request reaches the loopback listener; doing the same here keeps both forms identical.
  const std::string path = decode_unreserved(parts->path);
  if (parts->query) parts->query = decode_unreserved(*parts->query);
  // The path must be at least "/x" and at most kMaxPathLength bytes.
  if (path.size() < 2 || path.front() != '/' || path.size() > kMaxPathLength) return std::nullopt;
  if (has_control_characters(path) || (parts->query && has_control_characters(*parts->query))) return std::nullopt;

  std::string url = std::string(cdn_origin) + path;
  if (parts->query) url += "?" + *parts->query;

  // The joined text is parsed again and its origin rebuilt from scheme, host and explicit port; a
  // user or password part, or any difference from cdn_origin, gives nullopt, so cdn_origin must be
  // written the way curl reports it.
  CurlUrl parsed;
  if (parsed.handle == nullptr) return std::nullopt;
  if (curl_url_set(parsed.handle, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return std::nullopt;
  }
  auto scheme = parsed.get(CURLUPART_SCHEME);
  auto host = parsed.get(CURLUPART_HOST);
  auto port = parsed.get(CURLUPART_PORT);
  if (!scheme || !host || parsed.get(CURLUPART_USER) || parsed.get(CURLUPART_PASSWORD)) return std::nullopt;
  std::string origin = *scheme + "://" + *host + (port ? ":" + *port : "");
  if (origin != cdn_origin) return std::nullopt;
  // An empty query ("a.mp4?") is kept as written; curl would drop the lone "?".
  return url;
}

namespace {

bool is_loopback_origin(std::string_view origin) {
  auto parts = parse_url(origin);
  if (!parts) return false;
  const std::string& host = parts->host;
  if (host == "localhost" || host == "[::1]") return true;
  // A "127." prefix counts only when is_public_address_text returns a value for the host.
  return host.rfind("127.", 0) == 0 && is_public_address_text(host).has_value();
}

}  // namespace

// Invalid targets are refused. In development, a redirect back to a loopback CDN origin is
// followed as it is; otherwise non-https targets are refused, and https ones are followed only if
// every address of their host is public.
RedirectVerdict redirect_verdict(std::string_view cdn_origin, bool development, const std::string& to) {
  using Kind = RedirectVerdict::Kind;
  auto target = origin_of(to);
  if (!target) return {Kind::Refuse, "the redirect target is not a valid URL"};
  if (development && *target == cdn_origin && is_loopback_origin(cdn_origin)) return {Kind::Follow, {}};
  if (parse_url(to)->scheme != "https") return {Kind::Refuse, "only https redirects are followed (" + *target + ")"};
  return {Kind::FollowIfPublic, {}};
}

std::variant<Request, Response> listener_request(std::string_view head, std::string_view prefix) {
  const auto line_end = head.find("\r\n");
  const std::string_view line = head.substr(0, line_end);
  const auto first_space = line.find(' ');
  const auto last_space = line.rfind(' ');
  if (first_space == std::string_view::npos || last_space <= first_space ||
      line.substr(last_space + 1).rfind("HTTP/1.", 0) != 0) {
    return plain(400, "media: bad request");
  }
  Request request;
  request.method = std::string(line.substr(0, first_space));
  const std::string_view target = line.substr(first_space + 1, last_space - first_space - 1);
  const std::string expected = "/" + std::string(prefix);
  if (target.rfind(expected, 0) != 0) return plain(404, "media: not found");
  const std::string_view rest = target.substr(expected.size());
  // Keeps prefix "media" from matching "/mediax".
  if (!rest.empty() && rest.front() != '/' && rest.front() != '?') return plain(404, "media: not found");
  request.uri = "media://localhost" + std::string(rest);

  // Only Range is kept from the header lines; its whitespace is trimmed and a later Range line
  // replaces an earlier one.
  std::string_view headers = line_end == std::string_view::npos ? std::string_view{} : head.substr(line_end + 2);
  while (!headers.empty()) {
    const auto end = headers.find("\r\n");
    const std::string_view field = headers.substr(0, end);
    headers = end == std::string_view::npos ? std::string_view{} : headers.substr(end + 2);
    const auto colon = field.find(':');
    if (colon == std::string_view::npos || !same_name(field.substr(0, colon), "Range")) continue;
    std::string_view value = field.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    request.range = std::string(value);
  }
  return request;
}

// HEAD never streams; GET streams when no length is declared or it exceeds kLargestWholeBody.
bool streams(std::string_view method, const HeaderList& cdn_headers) {
  if (method == "HEAD") return false;
  const auto length = declared_length(cdn_headers);
  return !length || *length > kLargestWholeBody;
}

Response proxied(HttpResponse cdn, bool head) {
  Response out;
  out.status = static_cast<int>(cdn.status);
  out.headers.emplace_back("Access-Control-Allow-Origin", "*");
  out.headers.emplace_back("Access-Control-Expose-Headers", "Content-Length, Content-Range, Accept-Ranges");
  for (std::string_view name : kCopiedHeaders) {
    for (const auto& [key, value] : cdn.headers) {
      // The first matching CDN header is copied under the canonical spelling of its name.
      if (same_name(key, name)) {
        out.headers.emplace_back(std::string(name), value);
        break;
      }
    }
  }
  if (cdn.stream) {
    // A streamed answer gets Content-Length only if the stream knows its length.
    if (auto length = cdn.stream->length()) out.headers.emplace_back("Content-Length", std::to_string(*length));
    out.stream = std::move(cdn.stream);
    return out;
  }
  // For HEAD the body stays empty and the length is counted from that.
  if (!head) out.body = std::move(cdn.body);
  out.headers.emplace_back("Content-Length", std::to_string(out.body.size()));
  return out;
}

Proxy::Proxy(Settings settings, MainThread& main_thread, ClientFactory make_client)
    : settings_(std::move(settings)), main_thread_(main_thread), make_client_(std::move(make_client)) {
  if (!make_client_) {
    // Origin and development are captured by value, so the policy does not refer to the Proxy.
    make_client_ = [origin = settings_.cdn_origin, development = settings_.development](const std::string& agent) {
      return std::make_unique<HttpClient>(agent, [origin, development](const std::string&, const std::string& to) {
        return redirect_verdict(origin, development, to);
      });
    };
  }
}

HttpClient& Proxy::client() {
  // If the factory throws, call_once leaves the flag unset and the next call tries again; handle
  // catches the exception.
  std::call_once(client_once_, [this] { client_ = make_client_(settings_.user_agent); });
  return *client_;
}

void Proxy::forward(const std::string& url, const std::optional<std::string>& range, const std::string& method,
                    std::function<void(std::variant<Response, std::string>)> done) {
  HttpRequest request{method, url, {{"Referer", settings_.referer}}, {}, {}};
  if (range) request.headers.emplace_back("Range", *range);
  // Decided for each response head on the client's worker thread.
  request.stream_if = [method](const HttpResponse& head) { return streams(method, head.headers); };
  // An answer already under way cannot become a 502: it ends with an error instead, and the
  // warning is written all the same.
  request.stream_failed = [warn = settings_.warn](const std::string& error) {
    if (warn) warn("media proxy: " + error);
  };
  const bool head = method == "HEAD";
  // `done` runs on the client's worker thread, not the main loop.
  client().start(std::move(request), [done = std::move(done), head](HttpResult result) {
    if (auto* error = std::get_if<std::string>(&result)) return done(*error);
    done(proxied(std::get<HttpResponse>(std::move(result)), head));
  });
}

void Proxy::handle(const Request& request, Responder respond) {
  if (request.method == "OPTIONS") return respond(preflight());
  if (request.method != "GET" && request.method != "HEAD") return respond(plain(405, "media: GET only"));
  auto url = cdn_url_for(settings_.cdn_origin, request.uri);
  if (!url) return respond(plain(403, "media: no file path"));

  // Shared so the asynchronous callback and the catch path below can both reach the one responder.
  auto shared_respond = std::make_shared<Responder>(std::move(respond));
  try {
    forward(*url, request.range, request.method, [this, shared_respond](std::variant<Response, std::string> result) {
      if (auto* error = std::get_if<std::string>(&result)) {
        if (settings_.warn) settings_.warn("media proxy: " + *error);
        result = plain(502, "media: the CDN could not be reached");
      }
      // The answer is always delivered on the main loop.
      main_thread_.post([shared_respond, answer = std::get<Response>(std::move(result))]() mutable {
        (*shared_respond)(std::move(answer));
      });
    });
  } catch (const std::exception& e) {
    // The shared client could not be created.
    if (settings_.warn) settings_.warn(std::string("media proxy: ") + e.what());
    (*shared_respond)(plain(502, "media: the CDN could not be reached"));
  }
}

}  // namespace veltrane::media_proxy
