/*
 * Turns a page-suggested download name into one that is safe to save, and, through
 * unique_download_name, free in the target folder. safe_download_name filters out control bytes
 * and path separators, repairs UTF-8, trims dots and spaces, and cuts overlong names while keeping
 * a short extension.
 */
#include "download_name.h"

#include "utf8.h"

namespace veltrane {
namespace {

constexpr const char* kFallbackName = "tải xuống";

// The longest prefix of `text` of at most `bytes` bytes that ends on a character boundary.
std::string_view utf8_prefix(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

void trim(std::string& text, std::string_view from_front, std::string_view from_back) {
  const auto first = text.find_first_not_of(from_front);
  text.erase(0, first == std::string::npos ? text.size() : first);
  const auto last = text.find_last_not_of(from_back);
  text.erase(last == std::string::npos ? 0 : last + 1);
}

std::pair<std::string, std::string> split_extension(const std::string& name) {
  const auto dot = name.rfind('.');
  // A leading dot, as in ".bashrc", or a tail longer than 16 bytes is not treated as an extension,
  // so the whole name becomes the stem.
  if (dot == std::string::npos || dot == 0 || name.size() - dot > 16) return {name, ""};
  return {name.substr(0, dot), name.substr(dot)};
}

}  // namespace

std::string safe_download_name(std::string_view suggested) {
  std::string name;
  name.reserve(suggested.size());
  for (char c : suggested) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) continue;
    name.push_back(c == '/' || c == '\\' ? '_' : c);
  }
  name = valid_utf8(name);
  trim(name, ". ", ". ");
  if (name.size() > kMaxDownloadNameBytes) {
    auto [stem, extension] = split_extension(name);
    // For example, a 250-byte name ending in ".pdf" keeps a stem prefix of at most 196 bytes plus
    // ".pdf".
    name = std::string(utf8_prefix(stem, kMaxDownloadNameBytes - extension.size())) + extension;
    trim(name, ". ", ". ");
  }
  return name.empty() ? kFallbackName : name;
}

std::string unique_download_name(const std::string& name, const std::function<bool(const std::string&)>& taken) {
  if (!taken(name)) return name;
  auto [stem, extension] = split_extension(name);
  for (int n = 1;; ++n) {
    std::string candidate = stem + " (" + std::to_string(n) + ")" + extension;
    if (!taken(candidate)) return candidate;
  }
}

}  // namespace veltrane
