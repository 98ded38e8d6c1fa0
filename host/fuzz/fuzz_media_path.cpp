// The media scheme's request path → CDN URL step: whatever the web view sends, the URL the
// proxy would fetch is on the CDN's origin, or the request is refused. The loopback listener's
// form of the same path gives the same request.
#include <curl/curl.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "media_proxy.h"

namespace {

const std::string kOrigin = "https://cdn.veltrane.vn";

std::string host_of(const std::string& url) {
  CURLU* parsed = curl_url();
  std::string host;
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char* part = nullptr;
    if (curl_url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
      host = part;
      curl_free(part);
    }
  }
  curl_url_cleanup(parsed);
  return host;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string tail(reinterpret_cast<const char*>(data), size);
  for (const std::string& uri : {"media://localhost" + tail, "http://media.localhost" + tail, tail}) {
    auto url = veltrane::media_proxy::cdn_url_for(kOrigin, uri);
    if (!url) continue;
    if (url->rfind(kOrigin + "/", 0) != 0 || host_of(*url) != "cdn.veltrane.vn") std::abort();
  }

  auto heard = veltrane::media_proxy::listener_request("GET /pfx" + tail + " HTTP/1.1\r\nRange: bytes=0-\r\n", "pfx");
  if (auto* request = std::get_if<veltrane::media_proxy::Request>(&heard)) {
    auto url = veltrane::media_proxy::cdn_url_for(kOrigin, request->uri);
    if (url && (url->rfind(kOrigin + "/", 0) != 0 || host_of(*url) != "cdn.veltrane.vn")) std::abort();
    // A target the request line carries whole reaches the proxy exactly as the scheme's path.
    if (tail.find_first_of(" \r\n") == std::string::npos && request->uri != "media://localhost" + tail) std::abort();
  }
  return 0;
}
