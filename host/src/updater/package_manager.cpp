/*
 * Decides whether the updater may replace the executable at a path, using two checks in order. The
 * first looks for an installed Debian package that lists the target. debian_package_owning walks
 * the dpkg database folder, keeps only regular ".list" files, and asks names_file whether any line
 * is the same file as the target. It returns the first match's package name. The second check runs
 * only when no package owns the target: require_user_replaceable asks whether this user can write
 * to the target's real folder. Either refusal is thrown as an UpdateError.
 */
#include "package_manager.h"

#include <unistd.h>

#include <fstream>
#include <system_error>

#include "update_error.h"

namespace veltrane::updater {
namespace {

// "veltrane:amd64.list" → "veltrane".
std::string package_name(const std::filesystem::path& list) {
  const auto stem = list.stem().string();
  // When there is no ':', find returns npos and substr keeps the whole stem, so "veltrane.list"
  // also gives "veltrane".
  return stem.substr(0, stem.find(':'));
}

// A path that the list names and that is the same file as `target`. Only entries with the
// target's file name are looked at, so a large database costs one read and few stat calls.
bool names_file(const std::filesystem::path& list, const std::filesystem::path& target) {
  std::ifstream in(list);
  const auto wanted = target.filename().string();
  std::string line;
  while (std::getline(in, line)) {
    // A line qualifies only if it is longer than the file name, ends with it, and has '/' just
    // before it. For "veltrane", "/usr/bin/veltrane" passes and "/usr/bin/xveltrane" fails. The
    // length test keeps the '/' index from going below zero.
    if (line.size() <= wanted.size() || line.compare(line.size() - wanted.size(), wanted.size(), wanted) != 0 ||
        line[line.size() - wanted.size() - 1] != '/') {
      continue;
    }
    std::error_code error;
    // equivalent compares the actual files, so a listed path that reaches the target through a
    // link still matches. A listed path that no longer exists sets the error and is skipped.
    if (std::filesystem::equivalent(line, target, error) && !error) return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> debian_package_owning(const std::filesystem::path& target,
                                                 const std::filesystem::path& dpkg_database) {
  std::error_code error;
  // There is nothing to match for a path with no file name such as "/usr/bin/", or for a target
  // that does not exist.
  if (target.filename().empty() || !std::filesystem::exists(target, error)) return std::nullopt;
  std::filesystem::directory_iterator entries(dpkg_database, error);
  if (error) return std::nullopt;
  for (const auto& entry : entries) {
    const auto& list = entry.path();
    // If is_regular_file fails, it returns false with the error set, so unreadable entries are
    // skipped rather than thrown.
    if (list.extension() != ".list" || !entry.is_regular_file(error)) continue;
    if (names_file(list, target)) return package_name(list);
  }
  return std::nullopt;
}

void require_user_replaceable(const std::filesystem::path& target, const std::filesystem::path& dpkg_database) {
  if (const auto package = debian_package_owning(target, dpkg_database)) {
    throw UpdateError("this copy of Veltrane was installed by the package manager (Debian package " + *package +
                      "); update it with apt");
  }
  std::error_code error;
  // Resolving links checks the folder where the real file lives. When that fails, the path as
  // written is used, and "." is used for a bare name like "veltrane".
  auto folder = std::filesystem::weakly_canonical(target, error).parent_path();
  if (error || folder.empty()) folder = target.parent_path();
  if (folder.empty()) folder = ".";
  if (::access(folder.c_str(), W_OK) != 0) {
    throw UpdateError("this copy of Veltrane cannot be replaced by this user (" + folder.string() +
                      " is not writable); update it with the package manager that installed it");
  }
}

}  // namespace veltrane::updater
