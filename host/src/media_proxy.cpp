#include "media_proxy.h"

#include <curl/curl.h>

#include <array>
#include <cctype>

#include "url.h"

namespace veltrane::media_proxy {
namespace {

constexpr std::size_t kMaxPathLength = 8192;
constexpr std::array<std::string_view, 6> kCopiedHeaders = {"Content-Type",  "Content-Range", "Accept-Ranges",
                                                            "Cache-Control", "ETag",          "Last-Modified"};

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

bool has_control_characters(std::string_view s) {
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

struct CurlUrl {
  CURLU* handle = curl_url();
  ~CurlUrl() { curl_url_cleanup(handle); }
  std::optional<std::string> get(CURLUPart part, unsigned flags = 0) const {
    char* value = nullptr;
    if (curl_url_get(handle, part, &value, flags) != CURLUE_OK) return std::nullopt;
    std::string out = value;
    curl_free(value);
    return out;
  }
};

}  // namespace

Response plain(int status, std::string_view message) {
  return {status,
          {{"Content-Type", "text/plain; charset=utf-8"}, {"Access-Control-Allow-Origin", "*"}},
          std::string(message)};
}

Response preflight() {
  return {204,
          {{"Access-Control-Allow-Origin", "*"},
           {"Access-Control-Allow-Methods", "GET, HEAD, OPTIONS"},
           {"Access-Control-Allow-Headers", "Range"},
           {"Access-Control-Max-Age", "86400"}},
          {}};
}

std::optional<std::string> cdn_url_for(std::string_view cdn_origin, std::string_view request_uri) {
  auto parts = parse_url(request_uri);
  if (!parts) return std::nullopt;
  const std::string& path = parts->path;
  if (path.size() < 2 || path.front() != '/' || path.size() > kMaxPathLength) return std::nullopt;
  if (has_control_characters(path) || (parts->query && has_control_characters(*parts->query))) return std::nullopt;

  std::string url = std::string(cdn_origin) + path;
  if (parts->query) url += "?" + *parts->query;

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

Response proxied(HttpResponse cdn, bool head) {
  Response out;
  out.status = static_cast<int>(cdn.status);
  out.headers.emplace_back("Access-Control-Allow-Origin", "*");
  out.headers.emplace_back("Access-Control-Expose-Headers", "Content-Length, Content-Range, Accept-Ranges");
  for (std::string_view name : kCopiedHeaders) {
    for (const auto& [key, value] : cdn.headers) {
      if (same_name(key, name)) {
        out.headers.emplace_back(std::string(name), value);
        break;
      }
    }
  }
  if (!head) out.body = std::move(cdn.body);
  out.headers.emplace_back("Content-Length", std::to_string(out.body.size()));
  return out;
}

Proxy::Proxy(Settings settings, MainThread& main_thread, ClientFactory make_client)
    : settings_(std::move(settings)), main_thread_(main_thread), make_client_(std::move(make_client)) {
  if (!make_client_) {
    make_client_ = [](const std::string& user_agent) { return std::make_unique<HttpClient>(user_agent); };
  }
}

HttpClient& Proxy::client() {
  std::call_once(client_once_, [this] { client_ = make_client_(settings_.user_agent); });
  return *client_;
}

void Proxy::forward(const std::string& url, const std::optional<std::string>& range, const std::string& method,
                    std::function<void(std::variant<Response, std::string>)> done) {
  HttpRequest request{method, url, {{"Referer", settings_.referer}}};
  if (range) request.headers.emplace_back("Range", *range);
  const bool head = method == "HEAD";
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

  auto shared_respond = std::make_shared<Responder>(std::move(respond));
  try {
    forward(*url, request.range, request.method, [this, shared_respond](std::variant<Response, std::string> result) {
      if (auto* error = std::get_if<std::string>(&result)) {
        if (settings_.warn) settings_.warn("media proxy: " + *error);
        result = plain(502, "media: the CDN could not be reached");
      }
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
