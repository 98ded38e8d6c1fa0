// The media scheme's request path → CDN URL step: whatever the web view sends, the URL the
// proxy would fetch is on the CDN's origin, or the request is refused.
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
  return 0;
}
