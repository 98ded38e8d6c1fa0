// A scheduler driven by the test: time moves only when advance() is called.
#pragma once

#include <map>

#include "scheduler.h"

namespace veltrane::testing {

// Holds tasks by id with a virtual clock now_; schedule_after records the due time as now_ plus
// delay, and only advance moves the clock and runs tasks.
class ManualScheduler final : public Scheduler {
 public:
  TaskId schedule_after(std::chrono::milliseconds delay, std::function<void()> task) override {
    const TaskId id = ++next_id_;
    tasks_[id] = {now_ + delay, std::move(task)};
    return id;
  }
  void cancel(TaskId id) override { tasks_.erase(id); }

  // Runs due tasks one at a time in due-time order, setting now_ to each due time first; ties go
  // to the lower id, as only a strictly earlier time replaces the pick. The search repeats after
  // each task, so work a task schedules inside the window also runs.
  void advance(std::chrono::milliseconds by) {
    const auto until = now_ + by;
    for (;;) {
      auto next = tasks_.end();
      for (auto it = tasks_.begin(); it != tasks_.end(); ++it) {
        if (it->second.due <= until && (next == tasks_.end() || it->second.due < next->second.due)) next = it;
      }
      if (next == tasks_.end()) break;
      now_ = next->second.due;
      // Moved out and erased before running, so the task may cancel or reschedule without touching
      // its own entry.
      auto task = std::move(next->second.task);
      tasks_.erase(next);
      task();
    }
    now_ = until;
  }
  std::size_t pending() const { return tasks_.size(); }

 private:
  struct Task {
    std::chrono::milliseconds due;
    std::function<void()> task;
  };
  std::map<TaskId, Task> tasks_;
  std::chrono::milliseconds now_{0};
  TaskId next_id_ = 0;
};

}  // namespace veltrane::testing
