/*
 * Finds the per-user data folder from XDG_DATA_HOME or HOME, accepting only absolute values.
 */
#include "paths.h"

#include <cstdlib>
#include <stdexcept>

namespace veltrane {

std::filesystem::path app_data_dir(const std::string& bundle_id) {
  // A relative or empty XDG_DATA_HOME is ignored and the HOME fallback used.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    return std::filesystem::path(xdg) / bundle_id;
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') throw std::runtime_error("no home folder (HOME is not set)");
  return std::filesystem::path(home) / ".local" / "share" / bundle_id;
}

}  // namespace veltrane
