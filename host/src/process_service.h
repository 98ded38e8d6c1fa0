// Process exit and restart for the UI.
#pragma once

#include <chrono>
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
  // application's main loop with an exit code; `before_restart` runs just before the new
  // process starts (to write pending store changes).
  ProcessService(std::filesystem::path executable, std::vector<std::string> args, std::function<void(int)> quit,
                 std::function<void()> before_restart = {});

  // Starts the executable again (whatever file is now at its path, so an installed update
  // runs), then quits. The new process is told to wait until this one has ended before it
  // opens any file or claims the single-instance name. Returns the error text when the new
  // process cannot be started.
  std::optional<std::string> restart();
  void exit(int code) { quit_(code); }

  // Adds plugin:process|exit and plugin:process|restart.
  void register_commands(Dispatcher& dispatcher);

 private:
  std::filesystem::path executable_;
  std::vector<std::string> args_;
  std::function<void(int)> quit_;
  std::function<void()> before_restart_;
};

// In a process started by restart(): waits (at most `limit`) until the process that started
// it has ended. Does nothing in a process started otherwise.
void wait_for_restarting_process(std::chrono::milliseconds limit = std::chrono::seconds(15));

// The environment variable that carries the restarting process's id.
inline constexpr const char* kRestartedFromVariable = "VELTRANE_RESTARTED_FROM";

// The path of the running executable, read once at start (before any update replaces it).
std::filesystem::path current_executable();

}  // namespace veltrane
