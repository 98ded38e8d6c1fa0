// A body handed on while it arrives: a connected pair of local stream sockets. The HTTP client's
// worker writes into one end without ever blocking; whoever answers the page reads the other.
//
// The reader sees every byte, then end of file when the body arrived whole, or the error
// ECONNRESET when it broke off: at creation the reader end puts one byte into the writer end's
// receive queue, and a local stream socket closed with unread data resets its peer once the peer
// has read what was queued. A whole body drains that byte before closing; a broken one does not.
// Closing the reader end makes the writer's next write fail (EPIPE, never a signal), so the
// writer learns that nobody wants the rest.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace veltrane {

// An owned file descriptor.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = other.release();
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset();
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The reading end. Non-blocking. Destroying it (or closing a released descriptor) ends the
// transfer that feeds it.
class BodyReader {
 public:
  BodyReader(UniqueFd fd, std::optional<std::uint64_t> length) : fd_(std::move(fd)), length_(length) {}

  int fd() const { return fd_.get(); }
  // Hands the descriptor to a new owner (a GLib stream, say).
  int release() { return fd_.release(); }
  // The length the body will have, when the sender announced it.
  std::optional<std::uint64_t> length() const { return length_; }

 private:
  UniqueFd fd_;
  std::optional<std::uint64_t> length_;
};

// The writing end, used by one thread. Takes data whole or not at all, so that a caller that
// must be asked again for the same data (libcurl after a pause) never sends a byte twice.
class BodyWriter {
 public:
  enum class Result {
    Taken,       // all of it is sent, or its tail waits in this writer until `flush`
    Full,        // nothing taken: wait until `fd` is writable, then `flush` and try again
    ReaderGone,  // the reader closed its end
  };

  explicit BodyWriter(UniqueFd fd) : fd_(std::move(fd)) {}

  int fd() const { return fd_.get(); }
  Result write(std::string_view data);
  // Sends what an earlier `write` kept back. `Taken` when nothing is left.
  Result flush();
  bool has_pending() const { return pending_sent_ < pending_.size(); }

  // Ends the body: whole (the reader reaches end of file) or broken off (the reader gets an
  // error after the bytes already sent). Both close the writer's end.
  void finish();
  void fail();

 private:
  Result send_some(std::string_view& data);

  UniqueFd fd_;
  std::string pending_;
  std::size_t pending_sent_ = 0;
};

struct BodyChannel {
  UniqueFd reader;
  UniqueFd writer;
};

// A new channel whose writer holds up to about `buffer` bytes that the reader has not taken.
// Throws std::system_error when the system refuses.
BodyChannel make_body_channel(int buffer);

}  // namespace veltrane
