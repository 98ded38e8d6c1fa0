#pragma once

#include <filesystem>
#include <string_view>

namespace veltrane {

// Replaces `target` with `content` so that a crash at any moment leaves either the old or
// the new content: write a temporary file beside it, flush it to disk, rename it over the
// target, flush the folder. Throws std::system_error on failure (the target is untouched).
void atomic_write_file(const std::filesystem::path& target, std::string_view content);

// Suffix of the temporary files atomic_write_file leaves behind when it is interrupted.
inline constexpr std::string_view kTempSuffix = ".tmp-";

}  // namespace veltrane
