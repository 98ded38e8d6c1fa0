/*
 * Tests the platform name used for feeds and the checks that decide whether a user may replace the
 * running executable. debian_package_owning finds the dpkg package whose file list names a file.
 * require_user_replaceable refuses a copy that a package owns or that sits in a folder the user
 * cannot write to. Each test builds a fake root and a fake dpkg info folder of list files under a
 * temporary directory and passes that folder's path in, instead of the system's database.
 */
#include "package_manager.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "feed.h"
#include "signing_support.h"
#include "update_error.h"

namespace veltrane::updater {
namespace {

using testing::TempDir;
using testing::version_script;
using testing::write_executable;
using testing::write_file;

TEST(FeedPlatform, NamesTheSystemAndTheMachineThisProgramRunsOn) {
  utsname system{};
  ASSERT_EQ(::uname(&system), 0);
  // The platform name must be "linux-" followed by the machine field that uname reports.
  EXPECT_EQ(kThisPlatform, std::string("linux-") + system.machine);
}

using FileLists = std::map<std::string, std::vector<std::string>>;  // list file name → its lines

// A dpkg database laid out under `root`, with the executable at root/usr/bin/veltrane.
struct OwnerCase {
  const char* name;
  // Creates any extra files or links under root and returns the list files to write into the
  // database.
  std::function<FileLists(const std::filesystem::path& root)> lay_out;
  // The expected owning package, or nullopt when no package should claim the executable.
  std::optional<std::string> owner;
};
void PrintTo(const OwnerCase& c, std::ostream* out) { *out << c.name; }

class PackageOwner : public ::testing::TestWithParam<OwnerCase> {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(target_.parent_path());
    write_executable(target_, version_script("0.1.0"));
  }
  TempDir dir_;
  std::filesystem::path root_ = dir_.path() / "root";
  std::filesystem::path database_ = dir_.path() / "dpkg";
  // The executable sits inside the fake root, so list lines built from root name it by its
  // absolute path.
  std::filesystem::path target_ = root_ / "usr/bin/veltrane";
};

TEST_P(PackageOwner, IsFoundInTheFileListsOfInstalledPackages) {
  const auto lists = GetParam().lay_out(root_);
  // The database folder is created only when there are lists, so the NoDatabase case sees a
  // missing folder rather than an empty one.
  if (!lists.empty()) std::filesystem::create_directories(database_);
  for (const auto& [name, lines] : lists) {
    std::string text;
    // Each path goes on its own line, newline-terminated.
    for (const auto& line : lines) text += line + "\n";
    write_file(database_ / name, text);
  }
  EXPECT_EQ(debian_package_owning(target_, database_), GetParam().owner);
}

// Absolute path of a file under the fake root, as a list line names it.
std::string at(const std::filesystem::path& root, const char* path) { return (root / path).string(); }

// Only a .list file that names the executable itself makes a package its owner. A list with an
// architecture suffix yields the bare package name, and a path through a linked folder still
// matches the real file. A file of the same name elsewhere, a listed parent folder, and md5sums or
// conffiles entries do not make an owner.
INSTANTIATE_TEST_SUITE_P(
    Updater, PackageOwner,
    ::testing::Values(OwnerCase{"ListedByItsPackage",
                                [](const auto& root) {
                                  return FileLists{
                                      {"veltrane.list",
                                       {"/.", at(root, "usr"), at(root, "usr/bin"), at(root, "usr/bin/veltrane")}}};
                                },
                                "veltrane"},
                      OwnerCase{"ListWithAnArchitecture",
                                [](const auto& root) {
                                  return FileLists{{"veltrane:amd64.list", {at(root, "usr/bin/veltrane")}}};
                                },
                                "veltrane"},
                      OwnerCase{"ListedThroughALinkedFolder",
                                [](const auto& root) {
                                  // The link target is relative, so root/bin resolves to
                                  // root/usr/bin.
                                  std::filesystem::create_directory_symlink("usr/bin", root / "bin");
                                  return FileLists{{"veltrane.list", {at(root, "bin/veltrane")}}};
                                },
                                "veltrane"},
                      OwnerCase{"AmongOtherPackages",
                                [](const auto& root) {
                                  write_file(root / "usr/bin/veltrane-helper", "");
                                  // The bash list names a path outside the fake root and only the
                                  // shared folder, so it must not match.
                                  return FileLists{{"bash.list", {at(root, "usr/bin"), "/usr/bin/bash"}},
                                                   {"veltrane-helper.list", {at(root, "usr/bin/veltrane-helper")}},
                                                   {"veltrane-desktop.list", {at(root, "usr/bin/veltrane")}}};
                                },
                                "veltrane-desktop"},
                      OwnerCase{"AnotherFileOfTheSameName",
                                [](const auto& root) {
                                  std::filesystem::create_directories(root / "opt");
                                  write_file(root / "opt/veltrane", version_script("0.1.0"));
                                  return FileLists{{"other.list", {at(root, "opt/veltrane")}}};
                                },
                                std::nullopt},
                      OwnerCase{"OnlyItsFolderListed",
                                [](const auto& root) {
                                  return FileLists{{"veltrane.list", {at(root, "usr/bin")}}};
                                },
                                std::nullopt},
                      OwnerCase{"NamedOnlyInAChecksumFile",
                                [](const auto& root) {
                                  return FileLists{{"veltrane.md5sums", {"0123  " + at(root, "usr/bin/veltrane")}},
                                                   {"veltrane.conffiles", {at(root, "usr/bin/veltrane")}}};
                                },
                                std::nullopt},
                      OwnerCase{"NoDatabase", [](const auto&) { return FileLists{}; }, std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(UserReplaceable, RefusesTheCopyOfAnInstalledPackageNamingApt) {
  TempDir dir;
  const auto target = dir.path() / "veltrane";
  write_executable(target, version_script("0.1.0"));
  std::filesystem::create_directories(dir.path() / "dpkg");
  // Listing the target by its absolute path in veltrane.list marks this copy as owned by package
  // veltrane.
  write_file(dir.path() / "dpkg/veltrane.list", target.string() + "\n");
  try {
    require_user_replaceable(target, dir.path() / "dpkg");
    ADD_FAILURE() << "the copy of an installed package was accepted";
  } catch (const UpdateError& error) {
    EXPECT_STREQ(error.what(),
                 "this copy of Veltrane was installed by the package manager (Debian package veltrane); update it "
                 "with apt");
  }
  // Without a database folder no package can own the file, and the writable temporary folder
  // passes the other check.
  EXPECT_NO_THROW(require_user_replaceable(target, dir.path() / "no-database"));
}

// Runs the check in a child process, as an ordinary user (nobody) when the tests run as root:
// 0 accepted, 1 refused for the folder, 2 refused otherwise.
int check_as_user(const std::filesystem::path& target, const std::filesystem::path& database) {
  // Privileges are dropped only in the child, so the test process keeps its own identity. Exit
  // code 3 means the switch to the ordinary user failed; -1 means the fork or wait failed or the
  // child did not exit normally.
  const pid_t child = ::fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    // setgid must come before setuid, because a process that is no longer root cannot change its
    // group.
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(3);
    try {
      require_user_replaceable(target, database);
    } catch (const UpdateError& error) {
      // The folder refusal is recognised by a fixed tail of its message, since the part before it
      // is not checked.
      const std::string message = error.what();
      ::_exit(message.find(" is not writable); update it with the package manager that installed it") !=
                      std::string::npos
                  ? 1
                  : 2);
    }
    ::_exit(0);
  }
  int status = 0;
  // Returns the child's exit code, or -1 if there is no normal exit to read.
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(UserReplaceable, RefusesACopyInAFolderTheUserCannotWriteTo) {
  TempDir dir;
  // Opens the temporary directory to 0755 so that the unprivileged child can reach the folders
  // inside it.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  struct Case {
    const char* folder;
    mode_t mode;
    int outcome;
  };
  // The check must refuse at 0555, where the user cannot write (outcome 1), and accept at 0777
  // (outcome 0).
  for (const auto& c : {Case{"shared", 0555, 1}, Case{"own", 0777, 0}}) {
    const auto folder = dir.path() / c.folder;
    std::filesystem::create_directories(folder);
    const auto target = folder / "veltrane";
    write_executable(target, version_script("0.1.0"));
    // The mode is applied only after the executable is written, since 0555 would block creating
    // it; afterwards it goes back to 0755 so the folder can be cleaned up.
    ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
    EXPECT_EQ(check_as_user(target, dir.path() / "no-database"), c.outcome) << c.folder;
    ::chmod(folder.c_str(), 0755);
  }
}

}  // namespace
}  // namespace veltrane::updater
