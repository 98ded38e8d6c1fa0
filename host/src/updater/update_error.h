// The one error type of the updater: its message is meant to be shown or logged as is.
#pragma once

#include <stdexcept>
#include <string>

namespace veltrane::updater {

class UpdateError : public std::runtime_error {
 public:
  explicit UpdateError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace veltrane::updater
