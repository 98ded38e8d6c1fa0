/*
 * Ends or restarts the process for the UI, and lets a restarted process wait for the one before
 * it. restart() spawns the same executable with the same arguments plus an environment variable
 * holding this process's id, then calls the quit callback. The new process calls
 * wait_for_restarting_process, which reads and removes that variable and waits on a pidfd until
 * the old process has ended.
 */
#include "process_service.h"

#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

namespace veltrane {

ProcessService::ProcessService(std::filesystem::path executable, std::vector<std::string> args,
                               std::function<void(int)> quit, std::function<void()> before_restart)
    : executable_(std::move(executable)),
      args_(std::move(args)),
      quit_(std::move(quit)),
      before_restart_(std::move(before_restart)) {}

std::optional<std::string> ProcessService::restart() {
  std::vector<std::string> argv_storage;
  argv_storage.push_back(executable_.string());
  argv_storage.insert(argv_storage.end(), args_.begin(), args_.end());
  std::vector<char*> argv;
  // argv points into argv_storage, and env into environ and `marker`, so all of them must stay
  // alive until posix_spawn returns.
  for (auto& a : argv_storage) argv.push_back(a.data());
  argv.push_back(nullptr);

  const std::string marker = std::string(kRestartedFromVariable) + "=" + std::to_string(::getpid());
  std::vector<char*> env;
  const std::string prefix = std::string(kRestartedFromVariable) + "=";
  // Any inherited copy of the variable is dropped so the child sees exactly one, with this
  // process's id.
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, prefix.c_str(), prefix.size()) != 0) env.push_back(*e);
  }
  env.push_back(const_cast<char*>(marker.c_str()));
  env.push_back(nullptr);

  // before_restart runs even when the spawn then fails.
  if (before_restart_) before_restart_();
  pid_t pid = 0;
  int rc = ::posix_spawn(&pid, executable_.c_str(), nullptr, nullptr, argv.data(), env.data());
  if (rc != 0) return "cannot restart " + executable_.string() + ": " + std::strerror(rc);
  // The application quits with code 0 only after the child has started.
  quit_(0);
  return std::nullopt;
}

void ProcessService::register_commands(Dispatcher& dispatcher) {
  dispatcher.add_sync("plugin:process|exit", {{"code", ArgType::Integer, false}},
                      [this](const CallContext&, const Json& args) {
                        exit(args.contains("code") ? args.at("code").get<int>() : 0);
                        return CommandOutcome::success();
                      });
  dispatcher.add_sync("plugin:process|restart", {}, [this](const CallContext&, const Json&) {
    auto error = restart();
    return error ? CommandOutcome::failure(*error) : CommandOutcome::success();
  });
}

void wait_for_restarting_process(std::chrono::milliseconds limit) {
  const char* value = std::getenv(kRestartedFromVariable);
  if (value == nullptr) return;
  // A value that is not a number parses as 0 and, like 1, is rejected below.
  const long pid = std::strtol(value, nullptr, 10);
  ::unsetenv(kRestartedFromVariable);
  if (pid <= 1) return;
  // A pidfd becomes readable when the process ends, even while it waits to be reaped.
  const int fd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
  if (fd < 0) return;  // already gone
  // The poll result is not checked: the function returns when the old process ends or when `limit`
  // runs out, whichever comes first.
  pollfd watched{fd, POLLIN, 0};
  ::poll(&watched, 1, static_cast<int>(limit.count()));
  ::close(fd);
}

std::filesystem::path current_executable() {
  std::error_code ec;
  // Gives an empty path when /proc/self/exe cannot be read.
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : path;
}

}  // namespace veltrane
