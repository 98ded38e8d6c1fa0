// One HTTP client for many concurrent transfers: libcurl's multi interface driven by a single
// worker thread. TLS is verified against the system's trust store, connections are pooled,
// the system proxy settings are honoured, and redirects are followed where the client's
// redirect policy allows them. A body may also be handed on while it arrives (see
// HttpRequest::stream_if).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "body_stream.h"

namespace veltrane {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpResponse {
  long status = 0;
  HeaderList headers;  // of the final response, after redirects
  std::string body;    // the whole body, unless it is streamed
  // A streamed body: its bytes arrive here after the response has been handed on. Dropping
  // the reader ends the transfer.
  std::shared_ptr<BodyReader> stream;
};

struct HttpRequest {
  std::string method;  // "GET" or "HEAD"
  std::string url;
  HeaderList headers;
  // Asked on the worker thread once the head of the final response is in (status and headers,
  // no body): true hands the response on at once with its body as a stream; false (or no
  // function) keeps the body whole in memory and hands the response on at the end. Must not block.
  std::function<bool(const HttpResponse& head)> stream_if;
  // For a streamed body that breaks off after it was handed on (not when its reader closed it):
  // runs on the worker thread with the error text, before the reader sees the error.
  std::function<void(const std::string& error)> stream_failed;
};

// The body length that response headers announce: Content-Length, unless the body comes in
// chunks (any Transfer-Encoding) or the length is not a plain number.
std::optional<std::uint64_t> declared_length(const HeaderList& headers);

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

  // Thread-safe. `done` runs once on the worker thread: when the transfer ends, or when the
  // head of a streamed body is in.
  void start(HttpRequest request, std::function<void(HttpResult)> done);

 private:
  struct Transfer;
  void run();
  void begin(std::unique_ptr<Transfer>& transfer);
  // Finishes a transfer, or starts it again at the address it was redirected to.
  void finish(std::unique_ptr<Transfer> transfer, int result);
  void redirect(std::unique_ptr<Transfer> transfer, const std::string& to);
  void requeue(std::unique_ptr<Transfer> transfer);
  // Ends a streamed body; one whose tail the reader has not taken yet waits in `draining_`.
  void end_stream(std::unique_ptr<Transfer> transfer, int result);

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
  std::vector<std::unique_ptr<Transfer>> draining_;  // worker thread only
  std::thread worker_;
};

}  // namespace veltrane
