// Installs a verified package over the installed executable, atomically.
#pragma once

#include <filesystem>

#include "config.h"
#include "minisign.h"

namespace veltrane::updater {

// Checks that `signature` is by `key` and names `expected_version` in its trusted comment,
// copies `package` beside `target` while checking the signature over exactly the bytes copied,
// and only when everything verifies gives the copy the permission bits of the old executable
// (0755 when there is none), flushes it and renames it over `target`. A symbolic link at
// `target` is followed, so the file it points to is replaced.
//
// Throws UpdateError on any refusal or failure; `target` is then untouched, and after a crash at
// any moment it holds either the old or the new executable, complete.
void install_package(const std::filesystem::path& package, const Signature& signature, const PublicKey& key,
                     const SemVer& expected_version, const std::filesystem::path& target);

}  // namespace veltrane::updater
