/*
 * Replaces an executable with a downloaded package only after verifying it. The signature's key
 * id, global signature and signed version are checked first. The package is then copied into a
 * temporary file beside the real target, with every copied chunk also fed to the signature check.
 * Only after finish accepts those exact bytes does the copy get the old permission bits, get
 * flushed to disk and get renamed over the target; the folder is synced last.
 */
#include "install.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "signed_version.h"
#include "temp_file.h"
#include "update_error.h"

namespace veltrane::updater {
namespace {

constexpr mode_t kDefaultMode = 0755;

// Turns the current errno into text.
std::string reason() { return std::strerror(errno); }

// Only a target that is itself a link is resolved. canonical follows the whole chain, so the
// rename replaces the real file and the link keeps pointing at it. A missing target is returned
// unchanged.
std::filesystem::path resolve_links(const std::filesystem::path& target) {
  std::error_code error;
  if (std::filesystem::is_symlink(target, error)) {
    auto resolved = std::filesystem::canonical(target, error);
    if (error) throw UpdateError("cannot follow the link " + target.string() + ": " + error.message());
    return resolved;
  }
  return target;
}

// A missing target gets 0755 as for a fresh install, and a non-regular file is refused. Masking
// with 0777 turns 04755 into 0755.
mode_t mode_for(const std::filesystem::path& target) {
  struct stat old {};
  if (::stat(target.c_str(), &old) != 0) {
    if (errno == ENOENT) return kDefaultMode;
    throw UpdateError("cannot read " + target.string() + ": " + reason());
  }
  if (!S_ISREG(old.st_mode)) throw UpdateError(target.string() + " is not a regular file");
  return old.st_mode & 0777;  // set-id bits are not carried over to downloaded code
}

}  // namespace

void install_package(const std::filesystem::path& package, const Signature& signature, const PublicKey& key,
                     const SemVer& expected_version, const std::filesystem::path& raw_target) {
  SignatureCheck check(key, signature);  // key id and trusted comment first: cheap, and before any copy
  // Runs after the constructor has verified the global signature, so the version comes from an
  // authenticated trusted comment.
  require_signed_version(signature, expected_version);

  // Resolving first puts the staged copy in the real file's folder, on the same filesystem, so the
  // rename can replace it in one step.
  const auto target = resolve_links(raw_target);
  const mode_t mode = mode_for(target);

  FileDescriptor source(::open(package.c_str(), O_RDONLY | O_CLOEXEC));
  if (source.get() < 0) throw UpdateError("cannot open the package " + package.string() + ": " + reason());
  auto [staged, out] = create_temp_beside(target, "install");

  std::vector<unsigned char> buffer(std::size_t{1} << 16);
  std::size_t total = 0;
  // Interrupted reads are retried; each chunk is hashed and written in the same pass, so the
  // verified bytes are exactly the written ones.
  for (;;) {
    const ssize_t count = ::read(source.get(), buffer.data(), buffer.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      throw UpdateError("cannot read the package " + package.string() + ": " + reason());
    }
    if (count == 0) break;
    const auto length = static_cast<std::size_t>(count);
    check.update({buffer.data(), length});
    write_all(out, buffer.data(), length, staged.path());
    total += length;
  }
  if (total == 0) throw UpdateError("the package is empty");
  // Throws on a mismatch before any chmod or rename, so unverified bytes never take the target's
  // name.
  check.finish();

  if (::fchmod(out.get(), mode) != 0) throw UpdateError("cannot set the mode of " + staged.path().string());
  // Flushing before the rename means the target name never points at data not yet on disk after a
  // crash.
  if (::fsync(out.get()) != 0 || !out.close()) throw UpdateError("cannot write " + staged.path().string());
  if (::rename(staged.path().c_str(), target.c_str()) != 0) {
    throw UpdateError("cannot replace " + target.string() + ": " + reason());
  }
  // The staged file is released only after the rename succeeds, since its name is now the
  // target's.
  staged.release();
  // Syncing the folder makes the rename itself durable.
  sync_folder(target.parent_path());
}

}  // namespace veltrane::updater
