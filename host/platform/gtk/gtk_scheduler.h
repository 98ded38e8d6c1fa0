/*
 * Declares the GLib-backed Scheduler: sources_ maps each live task id to its timeout source, and
 * the static fire callback gets a heap-allocated Pending that leads back to its owner and id.
 */
#pragma once

#include <glib.h>

#include <map>
#include <memory>

#include "scheduler.h"

namespace veltrane::gtk {

// Runs deferred work as GLib timeouts on the default main context.
class GtkScheduler final : public Scheduler {
 public:
  GtkScheduler() = default;
  GtkScheduler(const GtkScheduler&) = delete;
  GtkScheduler& operator=(const GtkScheduler&) = delete;
  ~GtkScheduler() override;

  TaskId schedule_after(std::chrono::milliseconds delay, std::function<void()> task) override;
  void cancel(TaskId id) override;

 private:
  struct Pending {
    GtkScheduler* owner;
    TaskId id;
    std::function<void()> task;
  };
  static gboolean fire(gpointer data);

  // Holds only tasks that have neither fired nor been cancelled.
  std::map<TaskId, guint> sources_;
  TaskId next_id_ = 0;
};

}  // namespace veltrane::gtk
