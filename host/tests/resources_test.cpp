/*
 * Tests ResourceTable lookup and serving, content_type_for, and the generated embedded_resources
 * table. FixtureTable compresses a few files with brotli_compress into EmbeddedResource entries.
 * ResourceTable resolves a request by exact path, then path plus .html, then folder index.html,
 * then an entry page for anything else. serve decompresses the entry and attaches its content
 * type, throwing runtime_error on a corrupt stream or a size mismatch. The last test compares the
 * embedded table file by file with the built UI directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "brotli_codec.h"
#include "content_type.h"
#include "resources.h"
#include "temp_dir.h"

namespace veltrane {
namespace {

// A small table of real brotli content, like the generated one.
class FixtureTable {
 public:
  // Entries point into paths_ and packed_, so they are built in a second loop, after both vectors
  // have stopped growing and their strings can no longer move.
  explicit FixtureTable(std::vector<std::pair<std::string, std::string>> files) {
    for (auto& [path, content] : files) {
      paths_.push_back(path);
      packed_.push_back(brotli_compress(content));
      sizes_.push_back(content.size());
    }
    for (std::size_t i = 0; i < paths_.size(); ++i) {
      entries_.push_back(
          {paths_[i], reinterpret_cast<const std::uint8_t*>(packed_[i].data()), packed_[i].size(), sizes_[i]});
    }
  }
  // The span views entries_ and stays valid only while this FixtureTable lives.
  std::span<const EmbeddedResource> entries() const { return entries_; }

 private:
  std::vector<std::string> paths_, packed_;
  std::vector<std::size_t> sizes_;
  std::vector<EmbeddedResource> entries_;
};

// A function-local static is built on first use and lives until exit, so the spans handed to each
// ResourceTable stay valid in every test.
FixtureTable& fixture() {
  static FixtureTable table({{"/index.html", "<!doctype html><title>desktop</title>"},
                             {"/assets/index-abc.js", "console.log('hi')"},
                             {"/about.html", "about page"},
                             {"/docs/index.html", "docs index"},
                             {"/docs.html", "docs page"},
                             {"/favicon.svg", "<svg/>"}});
  return table;
}

struct LookupCase {
  const char* request;
  const char* served;
};

class ResourceLookup : public ::testing::TestWithParam<LookupCase> {};

// For "/docs", resolution tries "/docs.html" before the folder, so it wins even though
// "/docs/index.html" also exists.
TEST_P(ResourceLookup, FollowsPathThenHtmlThenFolderThenEntryPage) {
  ResourceTable table(fixture().entries());
  const EmbeddedResource* hit = table.resolve(GetParam().request);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->path, GetParam().served) << "request " << GetParam().request;
}

// "%2E" decodes to a dot, and ".." cannot climb above the root. A missing asset falls back to the
// entry page just like a client-side route.
INSTANTIATE_TEST_SUITE_P(Paths, ResourceLookup,
                         ::testing::Values(LookupCase{"/assets/index-abc.js", "/assets/index-abc.js"},  // exact
                                           LookupCase{"/about", "/about.html"},                         // + ".html"
                                           LookupCase{"/docs", "/docs.html"},         // ".html" before the folder
                                           LookupCase{"/docs/", "/docs/index.html"},  // folder with index.html
                                           LookupCase{"/", "/index.html"},            // root folder
                                           LookupCase{"", "/index.html"},
                                           LookupCase{"/learn/12/lectures/7", "/index.html"},  // client-side route
                                           LookupCase{"/assets/missing.js", "/index.html"},
                                           LookupCase{"/favicon%2Esvg", "/favicon.svg"},  // percent-encoded request
                                           LookupCase{"/../index.html", "/index.html"}));

TEST(ResourceTable, ServesDecompressedContentWithItsType) {
  ResourceTable table(fixture().entries());
  // No file matches "/learn/1", so the body comes from the "/index.html" fallback and is typed as
  // HTML.
  auto page = table.serve("/learn/1");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->body, "<!doctype html><title>desktop</title>");
  EXPECT_EQ(page->content_type, "text/html; charset=utf-8");
  auto script = table.serve("/assets/index-abc.js");
  ASSERT_TRUE(script);
  EXPECT_EQ(script->body, "console.log('hi')");
  EXPECT_EQ(script->content_type, "text/javascript; charset=utf-8");
}

TEST(ResourceTable, WithoutAnEntryPageUnknownPathsFindNothing) {
  // The second argument names the entry page. It is absent from the table, so the last fallback
  // finds nothing: resolve returns null and serve returns an empty result.
  ResourceTable table(fixture().entries(), "/missing.html");
  EXPECT_EQ(table.resolve("/nowhere"), nullptr);
  EXPECT_FALSE(table.serve("/nowhere"));
}

TEST(ResourceTable, CorruptContentIsAnErrorNotGarbage) {
  // These bytes are not a stream serve can decode to the declared 40 bytes; serving must throw
  // rather than return partial output.
  const std::uint8_t junk[] = {0x1b, 0x00, 0xff, 0x13, 0x37};
  const EmbeddedResource entries[] = {{"/index.html", junk, sizeof junk, 40}};
  ResourceTable table(entries);
  EXPECT_THROW(table.serve("/index.html"), std::runtime_error);
}

TEST(ResourceTable, DeclaredSizeMustMatchTheStream) {
  const std::string packed = brotli_compress("twelve bytes");
  // "twelve bytes" is 12 characters long, and declaring one fewer or one more both throw, so the
  // size is checked exactly in both directions.
  for (std::size_t declared : {11u, 13u}) {
    const EmbeddedResource entries[] = {
        {"/index.html", reinterpret_cast<const std::uint8_t*>(packed.data()), packed.size(), declared}};
    // "/" reaches the single entry through the root-folder rule.
    EXPECT_THROW(ResourceTable(entries).serve("/"), std::runtime_error) << "declared " << declared;
  }
}

struct TypeCase {
  const char* path;
  const char* type;
};

class ContentTypes : public ::testing::TestWithParam<TypeCase> {};

// Only the last extension counts, case-insensitively. So .PNG maps to image/png, while .tar.gz and
// a dot inside a directory name fall back to application/octet-stream.
TEST_P(ContentTypes, FollowTheExtension) { EXPECT_EQ(content_type_for(GetParam().path), GetParam().type); }

INSTANTIATE_TEST_SUITE_P(Extensions, ContentTypes,
                         ::testing::Values(TypeCase{"/index.html", "text/html; charset=utf-8"},
                                           TypeCase{"/assets/index-1.js", "text/javascript; charset=utf-8"},
                                           TypeCase{"/assets/pdf.worker.min-1.mjs", "text/javascript; charset=utf-8"},
                                           TypeCase{"/assets/index-1.css", "text/css; charset=utf-8"},
                                           TypeCase{"/favicon.svg", "image/svg+xml"},
                                           TypeCase{"/assets/inter-latin-wght-normal-1.woff2", "font/woff2"},
                                           TypeCase{"/mau-import-noi-dung.zip", "application/zip"},
                                           TypeCase{"/icons/32x32.PNG", "image/png"},
                                           TypeCase{"/data.json", "application/json"},
                                           TypeCase{"/README", "application/octet-stream"},
                                           TypeCase{"/dir.v2/file", "application/octet-stream"},
                                           TypeCase{"/archive.tar.gz", "application/octet-stream"}));

// VELTRANE_UI_DIST is a build-time path to the built UI files the embedded table was generated
// from.
TEST(EmbeddedResources, EveryBuiltFileRoundTripsThroughBrotli) {
  namespace fs = std::filesystem;
  const fs::path dist = VELTRANE_UI_DIST;
  std::set<std::string> on_disk;
  for (const auto& entry : fs::recursive_directory_iterator(dist)) {
    // Keys take the same form as embedded paths: a leading slash plus the relative path with
    // forward slashes.
    if (entry.is_regular_file()) on_disk.insert("/" + fs::relative(entry.path(), dist).generic_string());
  }
  std::set<std::string> embedded;
  for (const EmbeddedResource& r : embedded_resources()) {
    embedded.insert(std::string(r.path));
    // substr(1) drops the leading slash; joining an absolute path would replace dist instead of
    // going under it.
    const std::string original = testing::read_file(dist / std::string(r.path).substr(1));
    EXPECT_EQ(brotli_decompress({r.data, r.size}, r.original_size), original) << r.path;
    // Allows 16 bytes of overhead for input brotli cannot shrink, but no more, so each entry stays
    // close to or below its original size.
    EXPECT_LE(r.size, r.original_size + 16) << r.path << " is stored compressed";
  }
  // Set equality fails on a built file missing from the table and on an embedded entry with no
  // file behind it.
  EXPECT_EQ(embedded, on_disk);
  EXPECT_TRUE(embedded.count("/index.html"));
}

}  // namespace
}  // namespace veltrane
