// One HTTP client for many concurrent transfers: libcurl's multi interface driven by a single
// worker thread. TLS is verified against the system's trust store, connections are pooled,
// redirects are followed (http and https only) and the system proxy settings are honoured.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace veltrane {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method;  // "GET" or "HEAD"
  std::string url;
  HeaderList headers;
};

struct HttpResponse {
  long status = 0;
  HeaderList headers;  // of the final response, after redirects
  std::string body;
};

// Either the response or the text of the transport error.
using HttpResult = std::variant<HttpResponse, std::string>;

class HttpClient {
 public:
  explicit HttpClient(std::string user_agent, long max_redirects = 10);
  ~HttpClient();  // cancels running transfers; their callbacks get an error
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Thread-safe. `done` runs on the worker thread when the transfer ends.
  void start(HttpRequest request, std::function<void(HttpResult)> done);

 private:
  struct Transfer;
  void run();

  std::string user_agent_;
  long max_redirects_;
  void* multi_;  // CURLM*
  std::mutex mutex_;
  std::deque<std::unique_ptr<Transfer>> queued_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace veltrane
