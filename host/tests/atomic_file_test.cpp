/*
 * Tests atomic_write_file. A replace must leave only the target in its folder. A failed write must
 * throw std::system_error, keep the old content and leave no stray files. A writer killed with
 * SIGKILL at varying moments must leave either the complete old document or the complete new one.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "atomic_file.h"
#include "temp_dir.h"

namespace veltrane {
namespace {

using testing::read_file;
using testing::TempDir;

// The content is wrapped in JSON, so a cut-off file would also fail to parse. The size gives the
// number of fill characters.
std::string document(char fill, std::size_t size) { return nlohmann::json{{"fill", std::string(size, fill)}}.dump(); }

TEST(AtomicFile, ReplacesTheContentWithoutLeavingTemporaryFiles) {
  TempDir dir;
  auto target = dir.path() / "store.json";
  atomic_write_file(target, "first");
  atomic_write_file(target, "second, longer");
  EXPECT_EQ(read_file(target), "second, longer");
  // A count of 1 means only store.json is left, with no temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(AtomicFile, FailureLeavesTheTargetUntouched) {
  TempDir dir;
  auto target = dir.path() / "store.json";
  atomic_write_file(target, "old");
  std::filesystem::create_directory(dir.path() / "blocked.json");  // rename over a folder fails
  EXPECT_THROW(atomic_write_file(dir.path() / "blocked.json", "new"), std::system_error);
  EXPECT_THROW(atomic_write_file(dir.path() / "missing" / "x.json", "new"), std::system_error);
  EXPECT_EQ(read_file(target), "old");
  // The two entries are store.json and the blocked.json folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "no temporary file left";
}

// A writer killed at arbitrary moments while replacing a large file: whatever the moment,
// the target holds either the old or the new document, complete.
TEST(AtomicFile, AnInterruptedWriterLeavesOldOrNewContent) {
  TempDir dir;
  auto target = dir.path() / "query-cache.json";
  const std::string old_doc = document('o', 1 << 20);
  // The new document is three times as large, giving the kill more moments that fall in the middle
  // of a write. The delay grows from 500 µs in round 0 to 19,200 µs in round 11.
  const std::string new_doc = document('n', 3 << 20);
  int saw_old = 0, saw_new = 0;
  for (int round = 0; round < 12; ++round) {
    atomic_write_file(target, old_doc);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child never leaves this loop; it ends only through SIGKILL.
      for (;;) atomic_write_file(target, new_doc);  // until killed
    }
    ::usleep(static_cast<useconds_t>(500 + round * 1700));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    const std::string now = read_file(target);
    ASSERT_TRUE(now == old_doc || now == new_doc) << "round " << round << ": " << now.size() << " bytes";
    (now == old_doc ? saw_old : saw_new)++;
    // Parsing without exceptions marks bad input as discarded instead of throwing.
    auto parsed = nlohmann::json::parse(now, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded());
  }
  EXPECT_GT(saw_old + saw_new, 0);
}

}  // namespace
}  // namespace veltrane
