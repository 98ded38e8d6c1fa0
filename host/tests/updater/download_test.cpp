/*
 * Checks download_to_memory and download_beside against a TestHttpServer that serves canned
 * answers per path. Every failure is expected as an UpdateError whose text is "cannot download
 * <url>: <reason>", compared whole. A table covers status, redirect, truncation and size-limit
 * failures, and a fixture with a stalling answer covers the total timeout, the stall timeout and
 * cancellation. The last test checks the private temporary file that download_beside leaves next
 * to the target.
 */
#include "download.h"

#include <gtest/gtest.h>

#include <thread>

#include "signing_support.h"
#include "test_http_server.h"
#include "update_error.h"

namespace veltrane::updater {
namespace {

using testing::CannedResponse;
using testing::entries_in;
using testing::mode_of;
using testing::TempDir;
using testing::TestHttpServer;

// Returns "(accepted)" on success, so an unexpected success shows up as a string mismatch.
std::string error_of(const std::string& url, const DownloadOptions& options) {
  try {
    download_to_memory(url, options);
  } catch (const UpdateError& error) {
    return error.what();
  }
  return "(accepted)";
}

DownloadOptions small_limit(std::uint64_t bytes) {
  DownloadOptions options;
  options.max_bytes = bytes;
  return options;
}

TEST(Download, ReturnsTheBodyAfterFollowingRedirects) {
  TestHttpServer server;
  server.set("/latest.json", {200, "{\"version\":\"0.2.0\"}"});
  server.set("/old", CannedResponse::redirect("/older"));
  // The chain mixes a relative and an absolute Location: /old?x=1 goes to /older and then to the
  // full latest.json URL.
  server.set("/older", CannedResponse::redirect(server.url("/latest.json")));
  EXPECT_EQ(download_to_memory(server.url("/old?x=1"), {}), "{\"version\":\"0.2.0\"}");
  EXPECT_EQ(server.hits("/latest.json"), 1);
  // The body is exactly 19 bytes, so a limit equal to the body size is accepted; the failure table
  // uses 2048 bytes against 2047.
  EXPECT_EQ(download_to_memory(server.url("/latest.json"), small_limit(19)), "{\"version\":\"0.2.0\"}");
}

struct FailureCase {
  const char* name;
  CannedResponse response;
  DownloadOptions options;
  const char* reason;
};
// Lets gtest print a case by its name instead of raw bytes.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class DownloadFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DownloadFailures, AreErrors) {
  TestHttpServer server;
  server.set("/file", GetParam().response);
  // /loop redirects to itself, which the RedirectLoop case needs to run until "too many
  // redirects".
  server.set("/loop", CannedResponse::redirect("/loop"));
  EXPECT_EQ(error_of(server.url("/file"), GetParam().options),
            "cannot download " + server.url("/file") + ": " + GetParam().reason);
}

// 2048 bytes, one more than the 2047-byte limit used below.
const std::string kBody(2048, 'b');

// RedirectWithoutLocation expects a 3xx with no Location to be reported as a plain status error.
// The two limit cases check the size limit both with and without a Content-Length.
INSTANTIATE_TEST_SUITE_P(
    Download, DownloadFailures,
    ::testing::Values(FailureCase{"NotFound", CannedResponse(404, "missing"), {}, "HTTP status 404"},
                      FailureCase{"ServerError", CannedResponse(503, "busy"), {}, "HTTP status 503"},
                      FailureCase{"RedirectWithoutLocation", CannedResponse(301, ""), {}, "HTTP status 301"},
                      FailureCase{"RedirectLoop", CannedResponse::redirect("/loop"), {}, "too many redirects"},
                      FailureCase{"CutShort",
                                  CannedResponse::cut(kBody, 1000),
                                  {},
                                  "the connection closed before the whole body arrived"},
                      FailureCase{"LargerThanTheLimit", CannedResponse(200, kBody), small_limit(2047),
                                  "the body is larger than 2047 bytes"},
                      FailureCase{"LargerThanTheLimitWithoutLength", CannedResponse::without_length(kBody),
                                  small_limit(1024), "the body is larger than 1024 bytes"}),
    [](const auto& test) { return std::string(test.param.name); });

class StalledDownload : public ::testing::Test {
 protected:
  // Every test in this fixture fetches a path whose answer stalls.
  void SetUp() override { server_.set("/stall", CannedResponse::stalling(kBody, 0)); }
  std::string error_text(const DownloadOptions& options) const { return error_of(server_.url("/stall"), options); }
  std::string expected(const char* reason) const { return "cannot download " + server_.url("/stall") + ": " + reason; }
  TestHttpServer server_;
};

TEST_F(StalledDownload, EndsAtTheTotalTimeLimit) {
  DownloadOptions options;
  // A 300 ms total limit.
  options.total_timeout = std::chrono::milliseconds(300);
  EXPECT_EQ(error_text(options), expected("timed out"));
}

TEST_F(StalledDownload, EndsWhenNothingArrivesForTheStallTime) {
  DownloadOptions options;
  // Only the stall limit is set, at one second.
  options.stall_timeout = std::chrono::seconds(1);
  EXPECT_EQ(error_text(options), expected("timed out"));
}

TEST_F(StalledDownload, EndsWhenCancelled) {
  std::stop_source stop;
  DownloadOptions options;
  options.cancel = stop.get_token();
  // Waits until the server has recorded the request so the stop arrives during the download; the
  // jthread joins when it leaves scope.
  std::jthread canceller([&] {
    while (server_.hits("/stall") == 0) std::this_thread::yield();
    stop.request_stop();
  });
  EXPECT_EQ(error_text(options), expected("cancelled"));
}

TEST(Download, AlreadyCancelledDoesNotConnect) {
  TestHttpServer server;
  std::stop_source stop;
  // With the stop requested before the call, no request reaches the server, as the zero hits below
  // show.
  stop.request_stop();
  DownloadOptions options;
  options.cancel = stop.get_token();
  EXPECT_EQ(error_of(server.url("/x"), options), "cannot download " + server.url("/x") + ": cancelled");
  EXPECT_EQ(server.hits("/x"), 0);
}

TEST(Download, WritesAPrivateFileBesideTheTargetAndCleansUpOnFailure) {
  TempDir dir;
  TestHttpServer server;
  server.set("/package", {200, kBody});
  server.set("/broken", CannedResponse::cut(kBody, 10));
  const auto target = dir.path() / "veltrane";
  {
    // The returned object owns the temporary file, which sits beside the target with mode 0600.
    auto file = download_beside(server.url("/package"), target, {});
    EXPECT_EQ(file.path().parent_path(), dir.path());
    EXPECT_EQ(testing::read_file(file.path()), kBody);
    EXPECT_EQ(mode_of(file.path()), 0600u);
  }
  // Leaving the scope removed the file.
  EXPECT_EQ(entries_in(dir.path()), 0u) << "the temporary file goes with its owner";
  // A truncated download throws and leaves nothing behind.
  EXPECT_THROW(download_beside(server.url("/broken"), target, {}), UpdateError);
  EXPECT_EQ(entries_in(dir.path()), 0u);
}

}  // namespace
}  // namespace veltrane::updater
