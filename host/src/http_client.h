// One HTTP client for many concurrent transfers: libcurl's multi interface driven by a single
// worker thread. TLS is verified against the system's trust store, connections are pooled,
// the system proxy settings are honoured, and redirects are followed where the client's
// redirect policy allows them.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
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

// What may happen to a redirect from one absolute URL to another.
struct RedirectVerdict {
  enum class Kind {
    Follow,          // follow it
    FollowIfPublic,  // follow it only if every address of the target's host is public
    Refuse,          // end the transfer with `reason` as its error
  };
  Kind kind = Kind::Follow;
  std::string reason;
};
// Runs on the worker thread; must not block.
using RedirectPolicy = std::function<RedirectVerdict(const std::string& from, const std::string& to)>;

class HttpClient {
 public:
  // Without a policy every redirect is followed.
  explicit HttpClient(std::string user_agent, RedirectPolicy redirects = {}, long max_redirects = 10);
  ~HttpClient();  // cancels running transfers; their callbacks get an error
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Thread-safe. `done` runs on the worker thread when the transfer ends.
  void start(HttpRequest request, std::function<void(HttpResult)> done);

 private:
  struct Transfer;
  void run();
  void begin(std::unique_ptr<Transfer>& transfer);
  // Finishes a transfer, or starts it again at the address it was redirected to.
  void finish(std::unique_ptr<Transfer> transfer, int result);
  void redirect(std::unique_ptr<Transfer> transfer, const std::string& to);
  void requeue(std::unique_ptr<Transfer> transfer);

  std::string user_agent_;
  RedirectPolicy redirects_;
  long max_redirects_;
  void* multi_;  // CURLM*
  std::mutex mutex_;
  std::deque<std::unique_ptr<Transfer>> queued_;
  struct Resolver;
  void reap_resolvers(bool all);
  std::vector<std::unique_ptr<Resolver>> resolvers_;  // look up redirect targets off the worker thread
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace veltrane
