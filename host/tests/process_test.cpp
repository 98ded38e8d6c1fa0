/*
 * Tests ProcessService restart and exit, wait_for_restarting_process and current_executable.
 * Restarts launch a small shell script that writes its arguments or an environment variable into a
 * marker file. The tests poll for that file because the new process runs independently. A
 * successful restart returns nullopt and calls the quit callback with 0; a failed one returns an
 * error text and does not quit. The new process gets the old pid in kRestartedFromVariable, which
 * wait_for_restarting_process waits on and then clears.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include <thread>

#include "process_service.h"
#include "temp_dir.h"

namespace veltrane {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

// Polls 500 times at 10 ms, about five seconds. It requires non-empty content because the shell
// redirect creates the file before echo writes to it.
bool wait_for_file(const std::filesystem::path& path) {
  for (int i = 0; i < 500; ++i) {
    if (std::filesystem::exists(path) && !read_file(path).empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A program that writes what `echoed` expands to (its arguments, a variable) into `marker`.
std::filesystem::path echo_program(const TempDir& dir, const std::filesystem::path& marker, const std::string& echoed) {
  auto program = dir.path() / "app";
  // The echoed text sits in double quotes so the shell expands "$@" or the variable, while the
  // marker path is single-quoted and taken literally.
  write_file(program, "#!/bin/sh\necho \"" + echoed + "\" > '" + marker.string() + "'\n");
  ::chmod(program.c_str(), 0755);
  return program;
}

TEST(ProcessService, RestartStartsTheExecutableAgainWithItsArgumentsThenQuits) {
  TempDir dir;
  auto marker = dir.path() / "started";
  auto program = echo_program(dir, marker, "$@");

  std::vector<int> quits;
  // "two words" is a single argument; echo joins all arguments with spaces, giving the marker line
  // checked below.
  ProcessService service(program, {"--automation", "two words"}, [&](int code) { quits.push_back(code); });
  EXPECT_EQ(service.restart(), std::nullopt);
  EXPECT_EQ(quits, std::vector<int>{0});
  ASSERT_TRUE(wait_for_file(marker));
  EXPECT_EQ(read_file(marker), "--automation two words\n");
}

TEST(ProcessService, RestartWritesPendingStateFirstAndTellsTheNewProcessWhoToWaitFor) {
  TempDir dir;
  auto marker = dir.path() / "started";
  auto program = echo_program(dir, marker, "$VELTRANE_RESTARTED_FROM");

  bool flushed_before_start = false;
  // The fourth argument runs before the new process starts. It records whether the marker was
  // still absent at that moment, which shows it ran before the program wrote anything.
  ProcessService service(
      program, {}, [](int) {}, [&] { flushed_before_start = !std::filesystem::exists(marker); });
  ::setenv(kRestartedFromVariable, "1", 1);  // a stale value from an earlier restart is replaced
  // The variable was preset to "1"; the marker holding this test's own pid shows restart
  // overwrites it.
  EXPECT_EQ(service.restart(), std::nullopt);
  ::unsetenv(kRestartedFromVariable);
  EXPECT_TRUE(flushed_before_start);
  ASSERT_TRUE(wait_for_file(marker));
  EXPECT_EQ(read_file(marker), std::to_string(::getpid()) + "\n");
}

TEST(ProcessService, TheRestartedProcessWaitsUntilTheOldOneHasEnded) {
  // The forked child acts as the old process. pause blocks until a signal arrives, and SIGTERM's
  // default action ends it before _exit is reached.
  pid_t old_process = ::fork();
  ASSERT_GE(old_process, 0);
  if (old_process == 0) {
    ::pause();  // the "old process": runs until it is told to end
    ::_exit(0);
  }
  ::setenv(kRestartedFromVariable, std::to_string(old_process).c_str(), 1);
  // SIGTERM is sent only after 200 ms, so the wait has to block until the child really ends; the
  // 20-second limit bounds the test if it never does.
  std::thread ender([old_process] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(old_process, SIGTERM);
  });
  wait_for_restarting_process(std::chrono::seconds(20));
  int status = 0;
  // Ended (a zombie waiting to be reaped) by the time the wait returns, not still running.
  EXPECT_EQ(::waitpid(old_process, &status, WNOHANG), old_process);
  ender.join();
  EXPECT_EQ(std::getenv(kRestartedFromVariable), nullptr) << "the variable is not passed on";

  wait_for_restarting_process();  // started without a restart: returns at once
}

TEST(ProcessService, AFailedRestartKeepsTheProcessRunning) {
  TempDir dir;
  std::vector<int> quits;
  // No file exists at this path, so starting the new process fails.
  ProcessService service(dir.path() / "gone", {}, [&](int code) { quits.push_back(code); });
  auto error = service.restart();
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("cannot restart"), std::string::npos);
  EXPECT_TRUE(quits.empty());
}

TEST(ProcessService, ExitCommandPassesItsCode) {
  std::vector<int> quits;
  ProcessService service("/bin/true", {}, [&](int code) { quits.push_back(code); });
  Dispatcher dispatcher("main", "app://localhost");
  service.register_commands(dispatcher);
  // outcome.value() throws if the callback has not run by the time dispatch returns, so this
  // helper expects the exit command to complete synchronously.
  auto call = [&](const Json& args) {
    std::optional<CommandOutcome> outcome;
    dispatcher.dispatch({"main", "app://localhost/", nullptr}, "plugin:process|exit", args,
                        [&](CommandOutcome o) { outcome = o; });
    return outcome.value();
  };
  EXPECT_TRUE(call({{"code", 3}}).ok);
  EXPECT_TRUE(call(Json::object()).ok);
  // A string code is rejected without quitting, and a missing code counts as 0, so quits holds
  // only 3 then 0.
  EXPECT_FALSE(call({{"code", "3"}}).ok);
  EXPECT_EQ(quits, (std::vector<int>{3, 0}));
}

// Passes only when the test binary is named host_tests.
TEST(ProcessService, CurrentExecutableIsThisTestProgram) { EXPECT_EQ(current_executable().filename(), "host_tests"); }

}  // namespace
}  // namespace veltrane
