/*
 * Runs tasks on GLib timeouts: each task is boxed with its owner and id, handed to
 * g_timeout_add_full, and tracked in sources_ until it fires or is cancelled.
 */
#include "gtk/gtk_scheduler.h"

namespace veltrane::gtk {

GtkScheduler::~GtkScheduler() {
  // Removing each pending source frees its box through the destroy notify, so no task runs after
  // the scheduler is gone.
  for (const auto& [id, source] : sources_) g_source_remove(source);
}

Scheduler::TaskId GtkScheduler::schedule_after(std::chrono::milliseconds delay, std::function<void()> task) {
  const TaskId id = ++next_id_;
  auto pending = std::make_unique<Pending>(Pending{this, id, std::move(task)});
  const guint source =
      g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()), &GtkScheduler::fire, pending.release(),
                         [](gpointer data) { std::unique_ptr<Pending>(static_cast<Pending*>(data)); });
  sources_[id] = source;
  return id;
}

void GtkScheduler::cancel(TaskId id) {
  if (auto it = sources_.find(id); it != sources_.end()) {
    g_source_remove(it->second);
    sources_.erase(it);
  }
}

gboolean GtkScheduler::fire(gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  // The id is dropped before the task runs, so cancelling it from inside the task finds nothing to
  // remove.
  pending->owner->sources_.erase(pending->id);
  pending->task();
  return G_SOURCE_REMOVE;
}

}  // namespace veltrane::gtk
