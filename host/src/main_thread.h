#pragma once

#include <functional>

namespace veltrane {

// Hands work from other threads to the host's main loop, where web-view calls are allowed.
class MainThread {
 public:
  virtual ~MainThread() = default;
  // Thread-safe; `task` runs later on the main loop.
  virtual void post(std::function<void()> task) = 0;
};

}  // namespace veltrane
