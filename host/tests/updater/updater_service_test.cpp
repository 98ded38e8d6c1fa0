// The updater's commands: the work runs on the service's worker thread and every answer
// comes back on the main loop.
#include "updater_service.h"

#include <gtest/gtest.h>

#include "signing_support.h"
#include "support/queue_main_thread.h"
#include "test_http_server.h"

namespace veltrane {
namespace {

using testing::MinisignKeys;
using testing::QueueMainThread;
using testing::run_version;
using testing::TempDir;
using testing::TestHttpServer;
using testing::version_script;
using testing::write_executable;
using testing::write_file;

// Wires an UpdaterService over a real Updater to a Dispatcher. The feed and package are served by
// a local TestHttpServer and signed with a freshly made minisign key.
class UpdaterServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.path() / "app");
    write_executable(target_, version_script("0.1.0"));
    const auto package = dir_.path() / "package";
    write_file(package, version_script("0.2.0"));
    // The signature is made over a local file with the same bytes the server serves, so the
    // downloaded package verifies.
    const Json feed = {
        {"version", "0.2.0"},
        {"notes", "Sửa lỗi phát video"},
        {"platforms",
         {{"linux-x86_64",
           {{"url", server_.url("/veltrane-0.2.0")},
            {"signature", testing::base64(keys_.sign(package, "timestamp:1 file:veltrane version:0.2.0"))}}}}}};
    server_.set("/latest.json", {200, feed.dump()});
    server_.set("/veltrane-0.2.0", {200, version_script("0.2.0")});

    AppConfig config;
    config.identity.version = "0.1.0";
    config.updater.endpoints = {server_.url("/latest.json")};
    config.updater.pubkey = keys_.public_file_base64();
    updater::UpdaterOptions options;
    options.install_target = target_;
    // install_target makes installs replace the 0.1.0 script under dir_.
    service_ = std::make_unique<UpdaterService>(std::make_unique<updater::Updater>(config, options), main_);
    service_->register_commands(dispatcher_);
  }

  CommandOutcome call(const std::string& command, const Json& args = Json::object()) {
    std::optional<CommandOutcome> outcome;
    dispatcher_.dispatch({"main", "app://localhost/", nullptr}, "plugin:updater|" + command, args,
                         [&](CommandOutcome o) { outcome = std::move(o); });
    // The reply arrives through the main queue, so the queue must be pumped until the callback
    // sets outcome. A command that is never answered fails the test and returns a failure outcome.
    EXPECT_TRUE(main_.run_until([&] { return outcome.has_value(); })) << command << " was not answered";
    return outcome.value_or(CommandOutcome::failure("no answer"));
  }

  // Declaration order is construction order: dir_ comes before the keys and target that use its
  // path. service_ is destroyed first, before the queue and dispatcher it was given.
  TempDir dir_;
  TestHttpServer server_;
  MinisignKeys keys_{dir_.path(), "release"};
  std::filesystem::path target_ = dir_.path() / "app" / "veltrane";
  QueueMainThread main_;
  Dispatcher dispatcher_{"main", "app://localhost"};
  std::unique_ptr<UpdaterService> service_;
};

TEST_F(UpdaterServiceTest, ChecksThenInstallsTheUpdateItFound) {
  // Before any check the service knows of no update, so installing by version is refused.
  EXPECT_FALSE(call("download_and_install", {{"version", "0.2.0"}}).ok) << "nothing is installed before a check";

  auto checked = call("check");
  ASSERT_TRUE(checked.ok) << checked.error;
  EXPECT_EQ(checked.value["version"], "0.2.0");
  EXPECT_EQ(checked.value["currentVersion"], "0.1.0");
  EXPECT_EQ(checked.value["notes"], "Sửa lỗi phát video");
  EXPECT_EQ(checked.value["rawJson"]["version"], "0.2.0");

  // Only a version found by the last check can be installed. Asking for another leaves the
  // executable at 0.1.0.
  auto other = call("download_and_install", {{"version", "9.9.9"}});
  EXPECT_EQ(other.error, "no update 9.9.9 was found by the last check");
  EXPECT_EQ(run_version(target_), "0.1.0");

  auto installed = call("download_and_install", {{"version", "0.2.0"}});
  ASSERT_TRUE(installed.ok) << installed.error;
  EXPECT_EQ(run_version(target_), "0.2.0");
}

TEST_F(UpdaterServiceTest, DownloadAndInstallAsTwoCalls) {
  ASSERT_TRUE(call("check").ok);
  // install needs a prior download of that version, and download alone leaves the executable
  // unchanged.
  EXPECT_FALSE(call("install", {{"version", "0.2.0"}}).ok) << "install needs a download first";
  ASSERT_TRUE(call("download", {{"version", "0.2.0"}}).ok);
  EXPECT_EQ(run_version(target_), "0.1.0");
  auto installed = call("install", {{"version", "0.2.0"}});
  ASSERT_TRUE(installed.ok) << installed.error;
  EXPECT_EQ(run_version(target_), "0.2.0");
}

TEST_F(UpdaterServiceTest, FailuresReachTheCallerAsRejections) {
  // A truncated JSON feed makes the check fail. The test requires only a non-empty error, not a
  // particular message.
  server_.set("/latest.json", {200, "{\"version\": "});
  auto checked = call("check");
  EXPECT_FALSE(checked.ok);
  EXPECT_FALSE(checked.error.empty());
}

}  // namespace
}  // namespace veltrane
