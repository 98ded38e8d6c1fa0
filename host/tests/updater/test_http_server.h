// A tiny HTTP/1.1 server on 127.0.0.1 (free port) that answers from canned responses, one
// connection at a time, and can misbehave: cut a body short, stall, leave out the length.
#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace veltrane::testing {

struct CannedResponse {
  int status = 200;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::size_t> cut_after;  // send only this many body bytes, then close
  bool stall = false;                    // after the bytes sent, keep the connection open, silent
  bool omit_length = false;              // no Content-Length: the body ends when the connection closes

  CannedResponse() = default;
  CannedResponse(int status_code, std::string content) : status(status_code), body(std::move(content)) {}

  static CannedResponse redirect(const std::string& location) {
    CannedResponse response(302, "");
    response.headers = {{"Location", location}};
    return response;
  }
  // Announces the whole body but sends only `bytes` of it, then closes.
  static CannedResponse cut(std::string content, std::size_t bytes) {
    CannedResponse response(200, std::move(content));
    response.cut_after = bytes;
    return response;
  }
  // Sends `bytes` of the body, then keeps the connection open without sending more.
  static CannedResponse stalling(std::string content, std::size_t bytes) {
    CannedResponse response = cut(std::move(content), bytes);
    response.stall = true;
    return response;
  }
  static CannedResponse without_length(std::string content) {
    CannedResponse response(200, std::move(content));
    response.omit_length = true;
    return response;
  }
};

class TestHttpServer {
 public:
  TestHttpServer();
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  void set(const std::string& path, CannedResponse response);
  std::string url(const std::string& path) const;
  int hits(const std::string& path) const;

 private:
  void serve();
  void answer(int connection);

  int listener_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, CannedResponse> routes_;
  std::map<std::string, int> hits_;
  std::vector<int> stalled_;
  std::thread thread_;
};

}  // namespace veltrane::testing
