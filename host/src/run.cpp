#include "run.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config.h"
#include "fatal.h"
#include "platform.h"
#include "resources.h"

namespace veltrane {
namespace {

// The process's arguments without the program name. run() takes none of its own, so
// they are read from the system.
std::vector<std::string> command_line_args() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string raw{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::string> args;
  std::size_t start = 0;
  while (start < raw.size()) {
    auto end = raw.find('\0', start);
    if (end == std::string::npos) end = raw.size();
    args.emplace_back(raw.substr(start, end - start));
    start = end + 1;
  }
  if (!args.empty()) args.erase(args.begin());
  return args;
}

}  // namespace

int run() {
  try {
    AppConfig config = build_config();
    ResourceTable resources(embedded_resources(), "/" + config.window.entry_page);
    if (resources.find_exact("/" + config.window.entry_page) == nullptr) {
      fatal("the built-in UI has no entry page");
    }
    auto args = command_line_args();
    platform::LaunchOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (args[i] == "--automation") {
        // WebDriver may drive the window, read its pages and call every command.
        if (!config.development) fatal("--automation is only accepted by development builds");
        options.automation = true;
      }
      if (args[i] == "--report-load") options.report_load = true;
      if (args[i] == "--serve-ui") {
        std::string address = i + 1 < args.size() ? args[i + 1] : "127.0.0.1:0";
        return platform::serve_ui(resources, address);
      }
    }
    return platform::run_window_app(config, resources, options, args);
  } catch (const std::exception& e) {
    fatal(e.what());
  }
}

}  // namespace veltrane
