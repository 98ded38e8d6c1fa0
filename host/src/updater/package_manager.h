// Copies of the executable that the updater must not replace: those installed by the system's
// package manager, which also keeps them up to date.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace veltrane::updater {

// Where dpkg keeps the file lists of installed Debian packages, one "<package>[:<arch>].list" each.
inline constexpr const char* kDpkgDatabase = "/var/lib/dpkg/info";

// The Debian package whose file list names `target` (directly, or through a link to the same file),
// or nothing. A missing or unreadable database owns nothing.
std::optional<std::string> debian_package_owning(const std::filesystem::path& target,
                                                 const std::filesystem::path& dpkg_database);

// Throws UpdateError, before anything is downloaded or written, when the executable at `target` is
// not this user's to replace: it belongs to an installed Debian package (the message tells the user
// to update it with apt), or this user cannot write to its folder (the message points to the
// package manager that installed it).
void require_user_replaceable(const std::filesystem::path& target, const std::filesystem::path& dpkg_database);

}  // namespace veltrane::updater
