#pragma once

#include <string>
#include <vector>

#include "config.h"
#include "resources.h"

namespace veltrane::gtk {

struct LaunchOptions {
  bool automation = false;   // allow WebDriver (WebKitWebDriver) to control the window
  bool report_load = false;  // print a line when the entry page has loaded (benchmarks)
};

// Opens the window `main` and runs the GTK main loop until it closes; returns the exit code.
int run_window_app(const AppConfig& config, const ResourceTable& resources, const LaunchOptions& options,
                   const std::vector<std::string>& args);

}  // namespace veltrane::gtk
