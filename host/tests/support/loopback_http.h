// A small HTTP/1.1 server on 127.0.0.1 for tests: one thread per connection, one request
// per connection, answers whatever raw bytes the handler returns (so tests can also send
// broken answers). Records every request it receives.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace veltrane::testing {

struct ReceivedRequest {
  std::string method;
  std::string target;                          // path and query as sent
  std::map<std::string, std::string> headers;  // names lower-cased
};

// Builds a complete answer with Content-Length and Connection: close.
std::string http_answer(int status, const std::vector<std::pair<std::string, std::string>>& headers,
                        const std::string& body, bool head = false);

class LoopbackHttpServer {
 public:
  using Handler = std::function<std::string(const ReceivedRequest&)>;

  explicit LoopbackHttpServer(Handler handler);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  int port() const { return port_; }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<ReceivedRequest> requests() const;
  std::size_t request_count() const;
  // Answers whose client went away before it had taken all of them.
  std::size_t answers_cut_short() const { return cut_short_; }

 private:
  void accept_loop();
  void serve(int fd);

  Handler handler_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<std::size_t> cut_short_{0};
  mutable std::mutex mutex_;
  std::vector<ReceivedRequest> requests_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace veltrane::testing
