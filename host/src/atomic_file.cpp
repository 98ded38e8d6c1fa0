/*
 * Writes a file by creating a uniquely named temporary beside it, syncing it, renaming it over the
 * target and syncing the folder. FileDescriptor closes the temporary on any throw, and the catch
 * block deletes it before rethrowing.
 */
#include "atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>

namespace veltrane {
namespace {

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path) {
  throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// Together with the process id this makes each temporary name unique across threads and processes,
// for example "config.json.tmp-4242-0", then "config.json.tmp-4242-1".
std::atomic<unsigned> temp_counter{0};

}  // namespace

void atomic_write_file(const std::filesystem::path& target, std::string_view content) {
  const auto folder = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
  auto temp = target;
  temp += std::string(kTempSuffix) + std::to_string(::getpid()) + "-" + std::to_string(temp_counter++);

  // O_EXCL makes the call fail instead of reusing a leftover file with the same name. The file is
  // readable by its owner only.
  FileDescriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (fd.get() < 0) fail("cannot create", temp);
  try {
    std::size_t written = 0;
    while (written < content.size()) {
      ssize_t n = ::write(fd.get(), content.data() + written, content.size() - written);
      if (n < 0) {
        // An interrupted write is retried. A short write advances `written`, and the loop sends
        // the rest.
        if (errno == EINTR) continue;
        fail("cannot write", temp);
      }
      written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd.get()) != 0) fail("cannot flush", temp);
    // The descriptor is released before close, so the destructor never closes it a second time,
    // even when close fails.
    if (::close(fd.release()) != 0) fail("cannot close", temp);
    if (::rename(temp.c_str(), target.c_str()) != 0) fail("cannot replace", target);
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  // Syncing the folder makes the rename itself durable. Errors here are ignored because the new
  // content is already in place.
  FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

}  // namespace veltrane
