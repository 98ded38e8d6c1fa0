// Process exit and restart for the UI.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dispatcher.h"

namespace veltrane {

class ProcessService {
 public:
  // `executable` and `args` are those the process was started with; `quit` ends the
  // application's main loop with an exit code.
  ProcessService(std::filesystem::path executable, std::vector<std::string> args, std::function<void(int)> quit);

  // Starts the executable again (whatever file is now at its path, so an installed update
  // runs), then quits. Returns the error text when the new process cannot be started.
  std::optional<std::string> restart();
  void exit(int code) { quit_(code); }

  // Adds plugin:process|exit and plugin:process|restart.
  void register_commands(Dispatcher& dispatcher);

 private:
  std::filesystem::path executable_;
  std::vector<std::string> args_;
  std::function<void(int)> quit_;
};

// The path of the running executable, read once at start (before any update replaces it).
std::filesystem::path current_executable();

}  // namespace veltrane
