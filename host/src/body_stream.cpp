/*
 * Implements both ends of the body channel. make_body_channel creates the socket pair and queues
 * the sentinel byte. BodyWriter sends without blocking and keeps at most one partly sent tail in
 * pending_. After Full, or while has_pending is true, the caller waits until fd is writable and
 * calls flush; finish or fail then closes the writer end.
 */
#include "body_stream.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace veltrane {

void UniqueFd::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

BodyWriter::Result BodyWriter::send_some(std::string_view& data) {
  while (!data.empty()) {
    // MSG_NOSIGNAL turns a closed reader into EPIPE instead of SIGPIPE. A zero return with data
    // left also counts as ReaderGone.
    const ssize_t n = ::send(fd_.get(), data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      data.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Result::Full;
    return Result::ReaderGone;  // EPIPE, ECONNRESET: the reader closed its end
  }
  return Result::Taken;
}

BodyWriter::Result BodyWriter::flush() {
  if (!has_pending()) return Result::Taken;
  std::string_view rest(pending_.data() + pending_sent_, pending_.size() - pending_sent_);
  const Result result = send_some(rest);
  // pending_sent_ counts the bytes of pending_ already sent. With 10 pending and 4 sent, rest
  // holds 6; if 2 of them go out, pending_sent_ becomes 6.
  pending_sent_ = pending_.size() - rest.size();
  if (result == Result::Taken) {
    pending_.clear();
    pending_sent_ = 0;
  }
  return result;
}

BodyWriter::Result BodyWriter::write(std::string_view data) {
  if (const Result r = flush(); r != Result::Taken) return r;
  const std::size_t size = data.size();
  const Result result = send_some(data);
  if (result != Result::Full) return result;
  // Once some bytes have gone out, the rest must be kept, because Taken tells the caller not to
  // offer them again. For example, of 100 bytes with 60 sent, 40 wait in pending_.
  if (data.size() == size) return Result::Full;  // nothing taken
  pending_.assign(data);                         // the tail of data already partly sent
  pending_sent_ = 0;
  return Result::Taken;
}

void BodyWriter::finish() {
  if (!fd_) return;
  char sentinel = 0;
  // Reads the sentinel back so the queue is empty when the socket closes; the reader then gets end
  // of file rather than a reset.
  while (::recv(fd_.get(), &sentinel, 1, MSG_DONTWAIT) < 0 && errno == EINTR) {
  }
  fd_.reset();
}

// Closing with the sentinel still unread makes the reader see ECONNRESET after the bytes already
// sent.
void BodyWriter::fail() { fd_.reset(); }

BodyChannel make_body_channel(int buffer) {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0) {
    throw std::system_error(errno, std::generic_category(), "cannot create a body channel");
  }
  BodyChannel channel{UniqueFd(fds[0]), UniqueFd(fds[1])};
  ::setsockopt(channel.writer.get(), SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
  const char sentinel = 0;  // see the header: what makes a broken body an error for the reader
  if (::send(channel.reader.get(), &sentinel, 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1) {
    throw std::system_error(errno, std::generic_category(), "cannot prepare a body channel");
  }
  return channel;
}

}  // namespace veltrane
