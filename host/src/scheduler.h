// Runs deferred work on the host's main loop.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace veltrane {

class Scheduler {
 public:
  using TaskId = std::uint64_t;
  virtual ~Scheduler() = default;
  // Runs `task` once on the main loop after `delay`. Ids are never 0.
  virtual TaskId schedule_after(std::chrono::milliseconds delay, std::function<void()> task) = 0;
  // Cancels a task that has not run yet; unknown ids are ignored.
  virtual void cancel(TaskId id) = 0;
};

}  // namespace veltrane
