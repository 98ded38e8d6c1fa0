// The built-in UI: a table from resource path to brotli-compressed content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace veltrane {

struct EmbeddedResource {
  std::string_view path;  // absolute, e.g. "/assets/index-3f2a.js"
  const std::uint8_t* data;
  std::size_t size;           // compressed
  std::size_t original_size;  // decompressed
};

struct ServedResource {
  std::string path;  // the table entry that answered
  std::string content_type;
  std::string body;  // decompressed
};

class ResourceTable {
 public:
  explicit ResourceTable(std::span<const EmbeddedResource> entries, std::string entry_page = "/index.html");

  const EmbeddedResource* find_exact(std::string_view path) const;

  // Looks up a request path: the path itself, path + ".html", path as a folder holding
  // index.html, and finally the entry page, so client-side routes survive a reload.
  // Returns nothing only when even the entry page is missing.
  const EmbeddedResource* resolve(std::string_view request_path) const;

  // resolve() plus decompression and content type. Throws std::runtime_error when the
  // stored content is corrupt.
  std::optional<ServedResource> serve(std::string_view request_path) const;

  std::span<const EmbeddedResource> entries() const { return entries_; }

 private:
  std::span<const EmbeddedResource> entries_;
  std::string entry_page_;
};

// The table compiled into this executable from the UI build output.
std::span<const EmbeddedResource> embedded_resources();

}  // namespace veltrane
