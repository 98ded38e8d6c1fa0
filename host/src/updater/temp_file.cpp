/*
 * Provides owners for a file descriptor and a temporary path, plus helpers that create, fill and
 * flush files. create_temp_beside hands back both owners together. If a later step throws, the
 * descriptor is closed and the file removed. Only release keeps the file on disk. write_all loops
 * until every byte is written. sync_folder flushes a folder's entries.
 */
#include "temp_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "update_error.h"

namespace veltrane::updater {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    // The self-move guard matters: without it, reset would close the very descriptor about to be
    // taken over.
    reset();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool FileDescriptor::close() {
  if (fd_ < 0) return true;
  const int fd = fd_;
  // fd_ is cleared before calling ::close, so the destructor never closes this number a second
  // time, whatever close returns.
  fd_ = -1;
  return ::close(fd) == 0;
}

void FileDescriptor::reset() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

TempFile& TempFile::operator=(TempFile&& other) noexcept {
  if (this != &other) {
    remove();
    path_ = std::move(other.path_);
    // A moved-from path is not guaranteed to be empty, so it is cleared here; otherwise the
    // source's destructor would delete the file.
    other.path_.clear();
  }
  return *this;
}

std::filesystem::path TempFile::release() {
  auto path = std::move(path_);
  path_.clear();
  return path;
}

void TempFile::remove() noexcept {
  if (path_.empty()) return;
  std::error_code ignored;
  // Errors are ignored because this runs from the destructor and must not throw.
  std::filesystem::remove(path_, ignored);
  path_.clear();
}

OpenTempFile create_temp_beside(const std::filesystem::path& target, std::string_view tag) {
  const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  // For example, target "/opt/app/veltrane" with tag "download" gives
  // "/opt/app/.veltrane.download-XXXXXX". The file sits in the target's own folder, so it is on
  // the same filesystem as the target.
  std::string pattern = (folder / ("." + target.filename().string() + "." + std::string(tag) + "-XXXXXX")).string();
  // mkostemp rewrites the X's in pattern in place, which is why pattern itself becomes the
  // TempFile's path.
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);  // creates with mode 0600
  if (fd < 0) {
    throw UpdateError("cannot create a file in " + folder.string() + ": " + std::strerror(errno));
  }
  return {TempFile(pattern), FileDescriptor(fd)};
}

void write_all(const FileDescriptor& fd, const void* data, std::size_t size, const std::filesystem::path& path) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd.get(), bytes, size);
    if (written < 0) {
      // An interrupted write is retried, and a partial write advances bytes by the count actually
      // written.
      if (errno == EINTR) continue;
      throw UpdateError("cannot write " + path.string() + ": " + std::strerror(errno));
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
}

void sync_folder(const std::filesystem::path& folder) noexcept {
  // An empty folder means the current directory. If open fails, the descriptor stays negative and
  // nothing is synced.
  FileDescriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

}  // namespace veltrane::updater
