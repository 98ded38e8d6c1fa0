#include "process_service.h"

#include <spawn.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace veltrane {

ProcessService::ProcessService(std::filesystem::path executable, std::vector<std::string> args,
                               std::function<void(int)> quit)
    : executable_(std::move(executable)), args_(std::move(args)), quit_(std::move(quit)) {}

std::optional<std::string> ProcessService::restart() {
  std::vector<std::string> argv_storage;
  argv_storage.push_back(executable_.string());
  argv_storage.insert(argv_storage.end(), args_.begin(), args_.end());
  std::vector<char*> argv;
  for (auto& a : argv_storage) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  int rc = ::posix_spawn(&pid, executable_.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) return "cannot restart " + executable_.string() + ": " + std::strerror(rc);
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

std::filesystem::path current_executable() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : path;
}

}  // namespace veltrane
