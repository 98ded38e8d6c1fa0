/*
 * Maps a resource path to a Content-Type by its final extension, using a fixed table and falling
 * back to application/octet-stream.
 */
#include "content_type.h"

#include <array>
#include <utility>

namespace veltrane {

std::string_view content_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".icns", "image/icns"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".wasm", "application/wasm"},
      {".zip", "application/zip"},
      {".txt", "text/plain; charset=utf-8"},
  }};
  // Only the last path segment is examined, so a dot in a directory name, as in "a.b/file", is
  // ignored.
  auto slash = path.rfind('/');
  auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  auto dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    auto ext = name.substr(dot);
    for (const auto& [suffix, type] : kTypes) {
      if (ext.size() == suffix.size()) {
        bool same = true;
        for (std::size_t i = 0; i < ext.size(); ++i) {
          char c = ext[i];
          // Lower-casing the extension on the fly makes matching case-insensitive, so "LOGO.PNG"
          // gives image/png. For this to work, the table's suffixes must stay lower-case.
          if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
          if (c != suffix[i]) same = false;
        }
        if (same) return type;
      }
    }
  }
  return "application/octet-stream";
}

}  // namespace veltrane
