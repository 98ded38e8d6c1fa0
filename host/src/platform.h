// What each operating-system backend provides (platform/gtk on Linux). The rest of the host
// depends only on this header.
#pragma once

#include <string>
#include <vector>

#include "config.h"
#include "resources.h"

namespace veltrane::platform {

struct LaunchOptions {
  bool automation = false;   // allow WebDriver to control the window
  bool report_load = false;  // print a line when the entry page has loaded (benchmarks)
};

// Opens the window `main` and runs the main loop until it closes; returns the exit code.
int run_window_app(const AppConfig& config, const ResourceTable& resources, const LaunchOptions& options,
                   const std::vector<std::string>& args);

// Serves the built-in UI over HTTP on a loopback address ("127.0.0.1:PORT", port 0 picks a
// free one) for an ordinary browser, until interrupted. Prints the address.
int serve_ui(const ResourceTable& resources, const std::string& address);

}  // namespace veltrane::platform
