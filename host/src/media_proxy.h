// The `media` URL scheme: a mirror of the CDN that adds the platform's Referer and the host's
// User-Agent (which a page cannot set) and answers with the CORS headers pages need.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "http_client.h"
#include "main_thread.h"

namespace veltrane::media_proxy {

struct Request {
  std::string method;
  std::string uri;                   // as the web view sent it, e.g. media://localhost/a.m3u8?v=2
  std::optional<std::string> range;  // the Range header, if any
};

struct Response {
  int status = 200;
  HeaderList headers;
  std::string body;
  // Instead of `body`: a body that is still arriving from the CDN, to be read to its end. Its
  // reader reports an error if it breaks off; dropping it cancels the fetch.
  std::shared_ptr<BodyReader> stream;
};

// Bodies up to this size are answered whole; larger ones, and those of unknown length, are
// handed on while they arrive.
constexpr std::uint64_t kLargestWholeBody = 8ull * 1024 * 1024;

// Whether the CDN's answer to `method` with these headers is streamed.
bool streams(std::string_view method, const HeaderList& cdn_headers);

using Responder = std::function<void(Response)>;

struct Settings {
  std::string cdn_origin;                      // "https://" + CDN host (an http://127.0.0.1:port origin in tests)
  std::string referer;                         // sent as Referer
  std::string user_agent;                      // the shared client's User-Agent
  std::function<void(std::string_view)> warn;  // the log sink for warning records
  // Development builds whose CDN is on this machine may be redirected within that origin.
  bool development = false;
};

// A short text answer.
Response plain(int status, std::string_view message);
// The answer to a CORS preflight.
Response preflight();
// The CDN URL for a scheme request URI: same path and query on the CDN's origin, or nothing
// when the path is unusable or the result would not be on the CDN's origin.
std::optional<std::string> cdn_url_for(std::string_view cdn_origin, std::string_view request_uri);
// Builds the page's answer from the CDN's (the copied headers, in order, and the length; no
// length when a streamed body has none).
Response proxied(HttpResponse cdn, bool head);

// Which CDN redirects are followed: only to https (so never from https down to http) and only
// to public addresses; a development build whose CDN origin is on this machine may also be
// redirected within that same origin.
RedirectVerdict redirect_verdict(std::string_view cdn_origin, bool development, const std::string& to);

// The loopback listener's form of a media request: `head` is the raw HTTP request head (request
// line and headers) and `prefix` the listener's secret first path segment. Gives the request
// the `media` scheme would have received for the same path and query, byte for byte, or the
// listener's own refusal.
std::variant<Request, Response> listener_request(std::string_view head, std::string_view prefix);

class Proxy {
 public:
  using ClientFactory = std::function<std::unique_ptr<HttpClient>(const std::string& user_agent)>;

  Proxy(Settings settings, MainThread& main_thread, ClientFactory make_client = {});

  // Answers one scheme request through `respond`, exactly once, on the main thread; returns
  // at once (the fetch runs on the shared client's worker thread).
  void handle(const Request& request, Responder respond);

  // Fetches `url` with `method` and the optional range; `done` runs on the client's thread
  // with the proxied answer (whole, or streamed as soon as its head is in) or the transport error.
  void forward(const std::string& url, const std::optional<std::string>& range, const std::string& method,
               std::function<void(std::variant<Response, std::string>)> done);

  // The shared client, created on first use; concurrent first calls create one.
  HttpClient& client();

 private:
  Settings settings_;
  MainThread& main_thread_;
  ClientFactory make_client_;
  std::once_flag client_once_;
  std::unique_ptr<HttpClient> client_;
};

}  // namespace veltrane::media_proxy
