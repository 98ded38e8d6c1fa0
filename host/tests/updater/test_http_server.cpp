/*
 * Serves canned HTTP responses on a loopback port for the updater tests. The constructor binds to
 * a port the kernel chooses and starts one thread running serve. serve polls the listener and a
 * wake pipe and hands each accepted connection to answer, so requests are handled one at a time.
 * set and hits share the route and counter maps with that thread under mutex_. The destructor
 * writes to the pipe, joins the thread, then closes stalled connections and all descriptors.
 */
#include "test_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace veltrane::testing {
namespace {

void send_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL keeps a hung-up client from raising SIGPIPE in the test process. A failed send
    // drops the remaining bytes.
    const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
    if (sent <= 0) return;  // the client went away
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
}

// The request target of the request line, without its query; empty when none arrives in time.
std::string read_request_path(int fd) {
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos) {
    pollfd ready{fd, POLLIN, 0};
    // Each wait is capped at five seconds, so a silent client cannot hold the only serving thread
    // forever.
    if (::poll(&ready, 1, 5000) <= 0) return {};
    const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
    if (count <= 0) return {};
    request.append(buffer, static_cast<std::size_t>(count));
  }
  // For "GET /a.json?x=1 HTTP/1.1" the first two spaces frame "/a.json?x=1", which is returned as
  // "/a.json".
  const auto start = request.find(' ');
  const auto end = request.find(' ', start + 1);
  if (start == std::string::npos || end == std::string::npos) return {};
  auto target = request.substr(start + 1, end - start - 1);
  return target.substr(0, target.find('?'));
}

}  // namespace

TestHttpServer::TestHttpServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::pipe2(wake_, O_CLOEXEC) != 0) {
    throw std::runtime_error("the test server cannot listen");
  }
  // Port 0 let the kernel choose, and getsockname has read back the port it assigned.
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
}

TestHttpServer::~TestHttpServer() {
  const char stop = 's';
  (void)!::write(wake_[1], &stop, 1);
  thread_.join();
  for (int fd : stalled_) ::close(fd);
  ::close(listener_);
  ::close(wake_[0]);
  ::close(wake_[1]);
}

void TestHttpServer::set(const std::string& path, CannedResponse response) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(response);
}

std::string TestHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int TestHttpServer::hits(const std::string& path) const {
  std::lock_guard lock(mutex_);
  const auto it = hits_.find(path);
  return it == hits_.end() ? 0 : it->second;
}

void TestHttpServer::serve() {
  for (;;) {
    pollfd ready[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(ready, 2, -1) < 0) continue;
    // The wake pipe is checked before accepting, so shutdown wins over a connection that is
    // waiting.
    if (ready[1].revents != 0) return;
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection >= 0) answer(connection);
  }
}

void TestHttpServer::answer(int connection) {
  const auto path = read_request_path(connection);
  CannedResponse response{404, "not found"};
  {
    std::lock_guard lock(mutex_);
    // Unknown paths are counted too, and they are answered with the default 404.
    ++hits_[path];
    if (const auto it = routes_.find(path); it != routes_.end()) response = it->second;
  }
  std::string head = "HTTP/1.1 " + std::to_string(response.status) + " Canned\r\nConnection: close\r\n";
  if (!response.omit_length) head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
  head += "\r\n";
  send_all(connection, head.data(), head.size());
  // With a 40-byte body and cut_after 10, only 10 bytes follow a Content-Length of 40.
  const std::size_t body_bytes = std::min(response.body.size(), response.cut_after.value_or(response.body.size()));
  send_all(connection, response.body.data(), body_bytes);
  if (response.stall) {
    stalled_.push_back(connection);
  } else {
    ::close(connection);
  }
}

}  // namespace veltrane::testing
