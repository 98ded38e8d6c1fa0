/*
 * Tests install_package, which checks a downloaded package against its minisign signature, a
 * public key and an expected version, then puts it in place of a target executable. The fixture
 * builds a temporary app folder holding a 0.1.0 script at mode 0750 and a downloads folder holding
 * a 0.2.0 script. It signs the package with a throwaway minisign key pair whose public key it
 * parses once. The tests cover a normal replacement, a missing target, a symlinked target, the
 * exact refusal messages, a folder as target and installs killed part way, and they check that
 * refusals leave the 0.1.0 executable untouched.
 */
#include "install.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "signing_support.h"
#include "update_error.h"

namespace veltrane::updater {
namespace {

using testing::base64;
using testing::entries_in;
using testing::MinisignKeys;
using testing::mode_of;
using testing::read_file;
using testing::run_version;
using testing::TempDir;
using testing::version_script;
using testing::write_executable;
using testing::write_file;

// A parse failure records a non-fatal failure naming the text, but the function still returns
// whatever parse_semver left in the value, so the test keeps running.
SemVer version(const char* text) {
  SemVer parsed;
  EXPECT_TRUE(parse_semver(text, parsed)) << text;
  return parsed;
}

class Install : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(app_);
    std::filesystem::create_directories(downloads_);
    write_executable(target_, version_script("0.1.0"), 0750);
    write_file(package_, version_script("0.2.0"));
  }

  // The signature covers the package's bytes as they are at the time of the call, so tests re-sign
  // after rewriting the package; the default comment's version:0.2.0 is what install_package
  // compares against the expected version.
  Signature sign(const std::string& comment = "timestamp:1 file:veltrane version:0.2.0") const {
    return parse_signature(base64(keys_.sign(package_, comment)));
  }

  // Besides the version and mode, it checks that the app folder holds exactly one entry, so a
  // refused install must not leave a partial or temporary file beside the target.
  void expect_old_intact() const {
    EXPECT_EQ(run_version(target_), "0.1.0");
    EXPECT_EQ(mode_of(target_), 0750u);
    EXPECT_EQ(entries_in(app_), 1u) << "nothing left beside the executable";
  }

  // Turns an install attempt into text: the UpdateError message, or "(installed)" if it went
  // through, so refusals can be compared with EXPECT_EQ; any other exception type escapes and
  // fails the test.
  std::string refusal(const Signature& signature, const char* expected_version = "0.2.0") const {
    try {
      install_package(package_, signature, key_, version(expected_version), target_);
    } catch (const UpdateError& error) {
      return error.what();
    }
    return "(installed)";
  }

  // Declaration order matters: dir_ must exist before the paths are built from it, and keys_ must
  // be constructed before key_ reads its public file.
  TempDir dir_;
  std::filesystem::path app_ = dir_.path() / "app";
  std::filesystem::path downloads_ = dir_.path() / "downloads";
  std::filesystem::path target_ = app_ / "veltrane";
  std::filesystem::path package_ = downloads_ / "veltrane-0.2.0";
  MinisignKeys keys_{dir_.path(), "release"};
  PublicKey key_ = parse_public_key(keys_.public_file_base64());
};

TEST_F(Install, ReplacesTheExecutableKeepingItsMode) {
  install_package(package_, sign(), key_, version("0.2.0"), target_);
  EXPECT_EQ(run_version(target_), "0.2.0");
  // The mode 0750 comes from the replaced executable, not from the package file.
  EXPECT_EQ(mode_of(target_), 0750u);
  EXPECT_EQ(entries_in(app_), 1u);
  EXPECT_TRUE(std::filesystem::exists(package_)) << "the package itself is the caller's";
}

TEST_F(Install, CreatesAMissingExecutableWithMode0755) {
  std::filesystem::remove(target_);
  install_package(package_, sign(), key_, version("0.2.0"), target_);
  EXPECT_EQ(run_version(target_), "0.2.0");
  // With no previous file to take a mode from, the installer uses 0755.
  EXPECT_EQ(mode_of(target_), 0755u);
}

TEST_F(Install, ReplacesTheFileALinkPointsTo) {
  const auto link = dir_.path() / "veltrane-link";
  std::filesystem::create_symlink(target_, link);
  // Installing through the link replaces the file it points to and keeps the link itself, so the
  // new version is read through target_.
  install_package(package_, sign(), key_, version("0.2.0"), link);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(run_version(target_), "0.2.0");
}

TEST_F(Install, RefusalsLeaveTheOldExecutableIntact) {
  const auto good = sign();
  EXPECT_EQ(refusal(good, "0.3.0"), "the package is signed for version 0.2.0, not 0.3.0");
  // A trusted comment without any version: field is refused outright.
  EXPECT_EQ(refusal(sign("timestamp:1 file:veltrane")), "the signature's trusted comment names no version");

  MinisignKeys other(dir_.path(), "other");
  // A signature from a second key pair is refused; only part of the message is checked.
  const auto foreign = parse_signature(base64(other.sign(package_, "version:0.2.0")));
  EXPECT_NE(refusal(foreign).find("another key"), std::string::npos);

  // Appending a line after signing changes the bytes, so the earlier signature no longer matches.
  write_file(package_, version_script("0.2.0") + "echo tampered\n");
  EXPECT_EQ(refusal(good), "the package signature does not match");

  // An empty package is refused even with a fresh signature over its zero bytes.
  write_file(package_, "");
  EXPECT_EQ(refusal(sign()), "the package is empty");

  // The package is removed last because every earlier case needed it; expect_old_intact then
  // checks that the target survived all six refused attempts.
  std::filesystem::remove(package_);
  EXPECT_NE(refusal(good).find("cannot open the package"), std::string::npos);
  expect_old_intact();
}

TEST_F(Install, RefusesToReplaceSomethingOtherThanAFile) {
  const auto folder = app_ / "folder";
  std::filesystem::create_directory(folder);
  EXPECT_THROW(install_package(package_, sign(), key_, version("0.2.0"), folder), UpdateError);
  // Two entries: the executable and the untouched folder.
  EXPECT_EQ(entries_in(app_), 2u);
}

// An installer killed at arbitrary moments: whatever the moment, the executable is either the
// old or the new one, complete and runnable.
TEST_F(Install, AnInterruptedInstallLeavesARunnableExecutable) {
  // Large scripts make the install slow enough that early kills can land before it completes.
  const std::string old_script = version_script("0.1.0", 1 << 20);
  const std::string new_script = version_script("0.2.0", 6 << 20);
  write_file(package_, new_script);
  const auto signature = sign();
  int saw_old = 0, saw_new = 0;
  for (int round = 0; round < 10; ++round) {
    // Each round restores the old executable so every kill starts from the same state.
    write_executable(target_, old_script, 0750);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must leave only through _exit, so it never returns into the test runner or runs
    // the fixture's cleanup, which belong to the parent.
    if (child == 0) {
      try {
        install_package(package_, signature, key_, version("0.2.0"), target_);
      } catch (...) {
        ::_exit(2);
      }
      ::_exit(0);
    }
    ::usleep(static_cast<useconds_t>(round * 4000));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    // Round 0 kills at once and each later round waits 4 ms longer, up to 36 ms in round 9, so the
    // kill moves across the install. Whenever it lands, the target must be exactly the old or the
    // new script, never a mix or a truncated copy.
    const auto now = read_file(target_);
    ASSERT_TRUE(now == old_script || now == new_script) << "round " << round << ": " << now.size() << " bytes";
    EXPECT_EQ(run_version(target_), now == old_script ? "0.1.0" : "0.2.0");
    (now == old_script ? saw_old : saw_new)++;
  }
  EXPECT_GT(saw_old, 0) << "some round should interrupt the install";
}

}  // namespace
}  // namespace veltrane::updater
