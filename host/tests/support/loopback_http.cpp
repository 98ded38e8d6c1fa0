#include "loopback_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace veltrane::testing {
namespace {

// Reason phrases for the statuses tests use; any other status gets the generic phrase "Status".
const char* reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 206:
      return "Partial Content";
    case 302:
      return "Found";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    default:
      return "Status";
  }
}

}  // namespace

std::string http_answer(int status, const std::vector<std::pair<std::string, std::string>>& headers,
                        const std::string& body, bool head) {
  std::string out = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) + "\r\n";
  for (const auto& [name, value] : headers) out += name + ": " + value + "\r\n";
  // Content-Length is always the full body size, even for HEAD answers that omit the body, so they
  // advertise what a GET would return.
  out += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
  if (!head) out += body;
  return out;
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int yes = 1;
  ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 makes the kernel pick a free port, which getsockname then reads back below.
  address.sin_port = 0;
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listen_fd_, 128) != 0) {
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  socklen_t length = sizeof address;
  ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { accept_loop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // Set before the shutdown so that the accept loop, when accept fails, returns instead of
  // retrying.
  stopping_ = true;
  ::shutdown(listen_fd_, SHUT_RDWR);
  ::close(listen_fd_);
  acceptor_.join();
  std::lock_guard lock(mutex_);
  // The lock is held while connection threads are joined.
  for (auto& t : connections_) t.join();
}

std::vector<ReceivedRequest> LoopbackHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::size_t LoopbackHttpServer::request_count() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

void LoopbackHttpServer::accept_loop() {
  while (!stopping_) {
    // A failed accept while not stopping is simply retried.
    int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (stopping_) return;
      continue;
    }
    std::lock_guard lock(mutex_);
    connections_.emplace_back([this, fd] { serve(fd); });
  }
}

void LoopbackHttpServer::serve(int fd) {
  std::string data;
  char buffer[4096];
  // Reads only until the end of the headers, and any body is left unread. A peer that closes first
  // is dropped without being recorded.
  while (data.find("\r\n\r\n") == std::string::npos) {
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
      ::close(fd);
      return;
    }
    data.append(buffer, static_cast<std::size_t>(n));
  }
  ReceivedRequest request;
  std::size_t line_end = data.find("\r\n");
  std::string first = data.substr(0, line_end);
  // The method is text before the first space and the target lies between the first and the last
  // space, so "GET /a?b=1 HTTP/1.1" gives GET and /a?b=1.
  auto space1 = first.find(' '), space2 = first.rfind(' ');
  request.method = first.substr(0, space1);
  request.target = first.substr(space1 + 1, space2 - space1 - 1);
  std::size_t pos = line_end + 2;
  while (pos < data.size()) {
    std::size_t end = data.find("\r\n", pos);
    // An empty line ends the headers.
    if (end == pos || end == std::string::npos) break;
    std::string line = data.substr(pos, end - pos);
    if (auto colon = line.find(':'); colon != std::string::npos) {
      std::string name = line.substr(0, colon);
      // Names are lower-cased and a repeated header keeps its last value; only spaces right after
      // the colon are stripped.
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      auto value_start = line.find_first_not_of(' ', colon + 1);
      request.headers[name] = value_start == std::string::npos ? "" : line.substr(value_start);
    }
    pos = end + 2;
  }
  {
    std::lock_guard lock(mutex_);
    // Recorded before the handler runs, so request_count sees the request even while the handler
    // is still working.
    requests_.push_back(request);
  }
  const std::string answer = handler_(request);
  std::size_t sent = 0;
  while (sent < answer.size()) {
    // MSG_NOSIGNAL turns a peer that has gone away into an error return instead of a SIGPIPE.
    ssize_t n = ::send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  // Counted when the peer stopped taking bytes before the whole answer was sent.
  if (sent < answer.size()) ++cut_short_;
  ::shutdown(fd, SHUT_WR);
  ::close(fd);
}

}  // namespace veltrane::testing
