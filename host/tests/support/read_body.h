// Reading a streamed body's channel in tests.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace veltrane::testing {

// The bytes read, and 0 when the channel reached its end or the error that ended the reading
// (ETIMEDOUT when nothing came for ten seconds).
struct BodyRead {
  std::string bytes;
  int error = 0;
};

// Reads a non-blocking descriptor: to its end, or (to_end false) what is there now.
inline BodyRead read_body(int fd, bool to_end = true, std::size_t limit = std::string::npos) {
  BodyRead out;
  char buffer[65536];
  while (out.bytes.size() < limit) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      out.bytes.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno == EAGAIN && to_end) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 10000) <= 0) {
        out.error = ETIMEDOUT;
        break;
      }
    } else if (errno == EAGAIN) {
      break;
    } else if (errno != EINTR) {
      out.error = errno;
      break;
    }
  }
  return out;
}

}  // namespace veltrane::testing
