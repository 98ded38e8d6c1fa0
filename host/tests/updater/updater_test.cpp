/*
 * Tests Updater end to end against a local TestHttpServer and temporary folders. publish writes a
 * package into staging, signs it with the minisign tool and serves a feed that points at it. Tests
 * then check, download and install into an app folder holding a 0.1.0 script. A Release describes
 * what is published, and with varies one field at a time for the parameterized refusal cases. Each
 * refusal case must end with the expected error text and the old executable still running alone in
 * its folder. Other tests cover separate download and install, the signing script, package-manager
 * copies, endpoint fallback and missing keys.
 */
#include "updater.h"

#include <gtest/gtest.h>

#include <functional>

#include "signing_support.h"
#include "test_http_server.h"
#include "update_error.h"

#ifndef VELTRANE_SIGN_UPDATE_SCRIPT
#error "VELTRANE_SIGN_UPDATE_SCRIPT must name scripts/sign-update.sh"
#endif

namespace veltrane::updater {
namespace {

using testing::CannedResponse;
using testing::entries_in;
using testing::MinisignKeys;
using testing::mode_of;
using testing::read_file;
using testing::run_command;
using testing::run_version;
using testing::shell_quote;
using testing::TempDir;
using testing::TestHttpServer;
using testing::version_script;
using testing::write_executable;
using testing::write_file;

// What the update host publishes; each refusal case changes one thing.
struct Release {
  std::string feed_version = "0.2.0";
  std::string package = version_script("0.2.0");   // the bytes that are signed
  std::optional<std::string> served_package;       // the bytes served, when they differ
  std::optional<CannedResponse> package_response;  // replaces the package's answer
  // This must name the same version as feed_version, or the install is refused as signed for
  // another version.
  std::string trusted_comment = "timestamp:1797304551 file:veltrane version:0.2.0";
  // Signs with a second key pair whose public key the config does not hold.
  bool signed_by_stranger = false;
  // Runs on the built feed after signing, to remove or replace fields.
  std::function<void(FeedJson&)> alter_feed;
  std::optional<CannedResponse> feed_response;  // replaces the feed's answer
};

// Starts from the valid default release and applies one change, so each case states only what
// differs.
Release with(const std::function<void(Release&)>& change) {
  Release release;
  change(release);
  return release;
}

class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(app_);
    std::filesystem::create_directories(staging_);
    write_executable(target_, version_script("0.1.0"));
  }

  // Every Updater built here believes it runs 0.1.0, reads the one feed URL on this server and
  // trusts keys_.
  AppConfig config() const {
    AppConfig config;
    config.identity.version = "0.1.0";
    config.updater.endpoints = {server_.url("/latest.json")};
    config.updater.pubkey = keys_.public_file_base64();
    return config;
  }

  // A fresh Updater is built per call, so check_and_install runs check and install on different
  // instances.
  Updater updater(const AppConfig& config) const {
    UpdaterOptions options;
    options.install_target = target_;
    return Updater(config, options);
  }
  Updater updater() const { return updater(config()); }

  void publish(const Release& release) {
    // The package is written under staging_, not app_, so the app folder holds only the
    // executable.
    const auto package = staging_ / "veltrane";
    write_file(package, release.package);
    const MinisignKeys& signer = release.signed_by_stranger ? stranger_ : keys_;
    FeedJson feed = {
        {"version", release.feed_version},
        {"notes", "Bản sửa lỗi"},
        {"pub_date", "2025-03-01T08:30:00Z"},
        {"platforms",
         {{"linux-x86_64",
           {{"url", server_.url("/veltrane-" + release.feed_version)},
            {"signature", testing::base64(signer.sign(package, release.trusted_comment))}}}}},
    };
    if (release.alter_feed) release.alter_feed(feed);
    // Both routes follow feed_version, so changing the version moves the package URL in the feed
    // and on the server together.
    server_.set("/latest.json", release.feed_response.value_or(CannedResponse{200, feed.dump()}));
    server_.set("/veltrane-" + release.feed_version, release.package_response.value_or(CannedResponse{
                                                         200, release.served_package.value_or(release.package)}));
  }

  // "installed", "no update", or the error text.
  std::string check_and_install() const {
    // An UpdateError becomes its message so cases can compare text. Any other exception still
    // fails the test.
    try {
      const auto found = updater().check();
      if (!found) return "no update";
      updater().download_and_install(*found);
      return "installed";
    } catch (const UpdateError& error) {
      return error.what();
    }
  }

  void expect_old_intact() const {
    EXPECT_EQ(run_version(target_), "0.1.0");
    // Exactly one entry is allowed, so a refused update must leave no downloaded or temporary file
    // beside the target.
    EXPECT_EQ(entries_in(app_), 1u) << "nothing left beside the executable";
  }

  TempDir dir_;
  TestHttpServer server_;
  MinisignKeys keys_{dir_.path(), "release"};
  MinisignKeys stranger_{dir_.path(), "stranger"};
  std::filesystem::path app_ = dir_.path() / "app";
  std::filesystem::path staging_ = dir_.path() / "staging";
  std::filesystem::path target_ = app_ / "veltrane";
};

TEST_F(UpdaterTest, InstallsAValidUpdateThatThenRuns) {
  ::chmod(target_.c_str(), 0751);
  publish({});
  const auto found = updater().check();
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->version, "0.2.0");
  EXPECT_EQ(found->current_version, "0.1.0");
  EXPECT_EQ(found->date, "2025-03-01T08:30:00Z");
  EXPECT_EQ(found->notes, "Bản sửa lỗi");
  EXPECT_EQ(found->package.url, server_.url("/veltrane-0.2.0"));
  // raw_json keeps the feed as served, so its URL equals the parsed package URL.
  EXPECT_EQ(found->raw_json["platforms"]["linux-x86_64"]["url"], found->package.url);

  updater().download_and_install(*found);
  EXPECT_EQ(run_version(target_), "0.2.0");
  EXPECT_EQ(mode_of(target_), 0751u);
  EXPECT_EQ(entries_in(app_), 1u);
}

TEST_F(UpdaterTest, DownloadAndInstallAreSeparateSteps) {
  publish({});
  const auto found = updater().check();
  ASSERT_TRUE(found.has_value());
  {
    // The downloaded package lands in the app folder beside the target. The block ends its
    // lifetime before the folder is counted.
    const auto package = updater().download(*found);
    EXPECT_EQ(package.path().parent_path(), app_);
    EXPECT_EQ(run_version(target_), "0.1.0") << "downloading alone changes nothing";
    updater().install(*found, package);
  }
  EXPECT_EQ(run_version(target_), "0.2.0");
  EXPECT_EQ(entries_in(app_), 1u);
}

TEST_F(UpdaterTest, InstallsAReleaseMadeBySignUpdateScript) {
  const auto package = staging_ / "veltrane";
  write_file(package, version_script("0.3.1"));
  const auto feed_dir = dir_.path() / "site";
  // Runs the release script with the secret key, package, version, output folder and package URL.
  // The feed it writes must then install through the normal check.
  const auto signed_release = run_command(std::string("bash ") + VELTRANE_SIGN_UPDATE_SCRIPT + " " +
                                          shell_quote(keys_.secret_file()) + " " + shell_quote(package) + " 0.3.1 " +
                                          shell_quote(feed_dir) + " " + shell_quote(server_.url("/veltrane-0.3.1")));
  ASSERT_EQ(signed_release.exit_code, 0) << signed_release.output;
  const auto feed_text = read_file(feed_dir / "latest.json");
  const auto feed = parse_feed(feed_text);
  // The signature the script prints must be found in the feed's linux-x86_64 entry.
  EXPECT_NE(signed_release.output.find(package_for(feed, kLinuxX86_64).signature), std::string::npos)
      << "the script prints the signature it publishes";

  server_.set("/latest.json", {200, feed_text});
  server_.set("/veltrane-0.3.1", {200, read_file(package)});
  EXPECT_EQ(check_and_install(), "installed");
  EXPECT_EQ(run_version(target_), "0.3.1");
}

TEST_F(UpdaterTest, ACopyInstalledByThePackageManagerIsCheckedButNeverReplaced) {
  const auto database = dir_.path() / "dpkg";
  std::filesystem::create_directories(database);
  // A dpkg-style file list naming /., the app folder and the target marks this copy as
  // package-managed.
  write_file(database / "veltrane.list", "/.\n" + app_.string() + "\n" + target_.string() + "\n");
  publish({});
  UpdaterOptions options;
  options.install_target = target_;
  options.dpkg_database = database;
  const Updater managed(config(), options);
  const auto found = managed.check();
  ASSERT_TRUE(found.has_value()) << "looking for updates still works";

  // Returns the refusal text, or "(done)", so a step that wrongly succeeds shows up as a mismatch.
  const auto refusal = [](const std::function<void()>& step) {
    try {
      step();
    } catch (const UpdateError& error) {
      return std::string(error.what());
    }
    return std::string("(done)");
  };
  const std::string apt =
      "this copy of Veltrane was installed by the package manager (Debian package veltrane); update it with apt";
  EXPECT_EQ(refusal([&] { managed.download_and_install(*found); }), apt);
  EXPECT_EQ(refusal([&] { (void)managed.download(*found); }), apt);
  // No hits on the package route show that the refusal comes before any download.
  EXPECT_EQ(server_.hits("/veltrane-0.2.0"), 0) << "nothing is downloaded";
  {
    const TempFile published(staging_ / "veltrane");  // the signed package, as if downloaded earlier
    // install alone is refused too, even when given a correctly signed package.
    EXPECT_EQ(refusal([&] { managed.install(*found, published); }), apt);
  }
  expect_old_intact();
}

TEST_F(UpdaterTest, TriesTheNextEndpointWhenOneFails) {
  publish({});
  auto settings = config();
  // The first endpoint has no route and gets a 404, so check falls back to the second. With only
  // that endpoint, or none, check throws.
  settings.updater.endpoints = {server_.url("/gone.json"), server_.url("/latest.json")};
  const auto found = updater(settings).check();
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->version, "0.2.0");

  settings.updater.endpoints = {server_.url("/gone.json")};
  EXPECT_THROW(updater(settings).check(), UpdateError);
  settings.updater.endpoints = {};
  EXPECT_THROW(updater(settings).check(), UpdateError);
}

TEST_F(UpdaterTest, DownloadsNothingWithoutAUsablePublicKey) {
  publish({});
  // Both an empty string and a non-key string let check succeed but make the install throw before
  // the package is fetched, as the zero hit count shows.
  for (const std::string pubkey : {"", "not a key"}) {
    auto settings = config();
    settings.updater.pubkey = pubkey;
    const auto found = updater(settings).check();
    ASSERT_TRUE(found.has_value()) << "looking for updates needs no key";
    EXPECT_THROW(updater(settings).download_and_install(*found), UpdateError);
  }
  EXPECT_EQ(server_.hits("/veltrane-0.2.0"), 0);
  expect_old_intact();
}

TEST_F(UpdaterTest, RefusesAnUpdateObjectThatIsNotNewer) {
  publish(with([](Release& r) {
    r.feed_version = "0.1.0";
    r.trusted_comment = "version:0.1.0";
  }));
  // Built by hand so download_and_install gets an Update for the installed version, which check
  // would never return.
  Update stale;
  stale.version = "0.1.0";
  ASSERT_TRUE(parse_semver("0.1.0", stale.semver));
  // Zero package hits show that the version comparison rejects the update before any fetch.
  stale.package = {server_.url("/veltrane-0.1.0"), "c2ln"};
  EXPECT_THROW(updater().download_and_install(stale), UpdateError);
  EXPECT_EQ(server_.hits("/veltrane-0.1.0"), 0);
}

struct RefusalCase {
  const char* name;
  Release release;
  const char* outcome;  // a part of the error text, or "no update"
};
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class UpdaterRefusals : public UpdaterTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(UpdaterRefusals, LeaveTheOldExecutableIntactAndRunnable) {
  publish(GetParam().release);
  const auto outcome = check_and_install();
  // This is a substring match, so cases name only the distinctive part of each message.
  EXPECT_NE(outcome.find(GetParam().outcome), std::string::npos) << outcome;
  expect_old_intact();
}

// Each case changes one thing from the valid release, and the last lambda names each instance
// after its case.
INSTANTIATE_TEST_SUITE_P(
    Updater, UpdaterRefusals,
    ::testing::Values(
        RefusalCase{"TamperedPackage",
                    with([](Release& r) { r.served_package = version_script("0.2.0") + "echo tampered\n"; }),
                    "the package signature does not match"},
        RefusalCase{"WrongKey", with([](Release& r) { r.signed_by_stranger = true; }),
                    "the package was signed with another key"},
        RefusalCase{"SameVersion", with([](Release& r) {
                      // Feed and signature agree on 0.1.0, the installed version, so check finds
                      // no update rather than failing.
                      r.feed_version = "0.1.0";
                      r.trusted_comment = "version:0.1.0";
                    }),
                    "no update"},
        RefusalCase{"OlderVersion", with([](Release& r) {
                      // A lower version is likewise reported as no update, not as an error.
                      r.feed_version = "0.0.9";
                      r.trusted_comment = "version:0.0.9";
                    }),
                    "no update"},
        RefusalCase{"TruncatedDownload",
                    with([](Release& r) { r.package_response = CannedResponse::cut(r.package, 10); }),
                    "the connection closed before the whole body arrived"},
        RefusalCase{"PackageMissing", with([](Release& r) {
                      // The package route answers 404, so the download fails with that status.
                      r.package_response = CannedResponse{404, "gone"};
                    }),
                    "HTTP status 404"},
        RefusalCase{"SignedForAnotherVersion",
                    with([](Release& r) { r.trusted_comment = "timestamp:1 file:veltrane version:0.3.0"; }),
                    "the package is signed for version 0.3.0, not 0.2.0"},
        RefusalCase{"SignatureNamesNoVersion",
                    with([](Release& r) { r.trusted_comment = "timestamp:1 file:veltrane"; }),
                    "the signature's trusted comment names no version"},
        RefusalCase{"MissingSignature", with([](Release& r) {
                      // The signature is erased after signing, leaving the platform entry with
                      // only its URL.
                      r.alter_feed = [](FeedJson& feed) { feed["platforms"]["linux-x86_64"].erase("signature"); };
                    }),
                    "has no \"signature\" in platforms.linux-x86_64"},
        RefusalCase{"SignatureNotMinisign", with([](Release& r) {
                      r.alter_feed = [](FeedJson& feed) { feed["platforms"]["linux-x86_64"]["signature"] = "c2ln"; };
                    }),
                    "the signature is not the Base64 text of a minisign signature file"},
        RefusalCase{"NoPackageForThisPlatform", with([](Release& r) {
                      r.alter_feed = [](FeedJson& feed) {
                        // The feed stays valid JSON but offers its package only under
                        // windows-x86_64.
                        feed["platforms"] = {{"windows-x86_64", feed["platforms"]["linux-x86_64"]}};
                      };
                    }),
                    "the update feed has no package for linux-x86_64"},
        RefusalCase{"MalformedFeed", with([](Release& r) {
                      // The feed text stops after its first member.
                      r.feed_response = CannedResponse{200, "{\"version\": \"0.2.0\","};
                    }),
                    "the update feed is not valid JSON"},
        RefusalCase{"FeedUnreachable", with([](Release& r) {
                      // With a single endpoint, a 500 answer to the feed request ends the check
                      // with that status.
                      r.feed_response = CannedResponse{500, "down"};
                    }),
                    "HTTP status 500"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace veltrane::updater
