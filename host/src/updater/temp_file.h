// Owned file descriptors and temporary files beside a target, removed unless kept.
#pragma once

#include <filesystem>
#include <string_view>

namespace veltrane::updater {

class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { reset(); }

  int get() const { return fd_; }
  // Closes now and reports whether close succeeded (it can fail after a write error).
  bool close();

 private:
  void reset() noexcept;
  int fd_ = -1;
};

// A path that is removed when this object goes away, unless `release` was called.
class TempFile {
 public:
  TempFile() = default;
  explicit TempFile(std::filesystem::path path) : path_(std::move(path)) {}
  TempFile(TempFile&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  TempFile& operator=(TempFile&& other) noexcept;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() { remove(); }

  const std::filesystem::path& path() const { return path_; }
  // Gives up ownership: the file stays.
  std::filesystem::path release();

 private:
  void remove() noexcept;
  std::filesystem::path path_;
};

struct OpenTempFile {
  TempFile file;
  FileDescriptor fd;  // open for writing
};

// Creates "<folder of target>/.<name of target>.<tag>-XXXXXX" with mode 0600 (never an existing
// file). Throws UpdateError when the folder does not allow it.
OpenTempFile create_temp_beside(const std::filesystem::path& target, std::string_view tag);

// Writes all of `data`; throws UpdateError naming `path` on failure.
void write_all(const FileDescriptor& fd, const void* data, std::size_t size, const std::filesystem::path& path);

// Flushes a folder's entries to disk (after a rename into it); failures are ignored.
void sync_folder(const std::filesystem::path& folder) noexcept;

}  // namespace veltrane::updater
