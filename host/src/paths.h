#pragma once

#include <filesystem>
#include <string>

namespace veltrane {

// The per-user data folder of the application: $XDG_DATA_HOME/{bundle id}, by default
// ~/.local/share/{bundle id}. Throws std::runtime_error when no home folder is known.
std::filesystem::path app_data_dir(const std::string& bundle_id);

}  // namespace veltrane
