/*
 * Looks up the embedded UI files by request path and returns them decompressed with their content
 * type.
 */
#include "resources.h"

#include <algorithm>
#include <stdexcept>

#include "brotli_codec.h"
#include "content_type.h"
#include "url.h"

namespace veltrane {

ResourceTable::ResourceTable(std::span<const EmbeddedResource> entries, std::string entry_page)
    : entries_(entries), entry_page_(std::move(entry_page)) {}

const EmbeddedResource* ResourceTable::find_exact(std::string_view path) const {
  // Linear search; the first entry with exactly this path wins.
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const EmbeddedResource& r) { return r.path == path; });
  return it == entries_.end() ? nullptr : &*it;
}

const EmbeddedResource* ResourceTable::resolve(std::string_view request_path) const {
  std::string path = percent_decode(request_path);
  // The decoded path is made absolute, so "a.js" and "/a.js" find the same entry.
  if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');

  // The root skips the exact and .html tries and goes straight to /index.html.
  if (path != "/") {
    if (auto* hit = find_exact(path)) return hit;
    if (auto* hit = find_exact(path + ".html")) return hit;
  }
  // For example /docs and /docs/ both try /docs/index.html before falling back to the entry page.
  std::string folder = path.back() == '/' ? path : path + "/";
  if (auto* hit = find_exact(folder + "index.html")) return hit;
  return find_exact(entry_page_);
}

std::optional<ServedResource> ResourceTable::serve(std::string_view request_path) const {
  const EmbeddedResource* hit = resolve(request_path);
  if (hit == nullptr) return std::nullopt;
  // Decompression happens on every call; nothing is cached.
  std::string body = brotli_decompress({hit->data, hit->size}, hit->original_size);
  return ServedResource{std::string(hit->path), std::string(content_type_for(hit->path)), std::move(body)};
}

}  // namespace veltrane
