// File names for downloads: the page suggests a name; the host saves under a safe, free one.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace veltrane {

// The suggested name made safe for the download folder: no path separators (they become
// '_'), no control characters, no leading dots or spaces, valid UTF-8, at most
// `kMaxDownloadNameBytes` bytes with the extension kept; "tải xuống" when nothing is left.
std::string safe_download_name(std::string_view suggested);

// `name` itself, or "stem (1).ext", "stem (2).ext" …: the first for which `taken` is false.
std::string unique_download_name(const std::string& name, const std::function<bool(const std::string&)>& taken);

inline constexpr std::size_t kMaxDownloadNameBytes = 200;

}  // namespace veltrane
