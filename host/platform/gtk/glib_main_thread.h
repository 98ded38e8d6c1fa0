#pragma once

#include <glib.h>

#include <memory>

#include "main_thread.h"

namespace veltrane::gtk {

// Posts work to the default GLib main context (the GTK main loop).
//
// Always as a source attached to that context: g_main_context_invoke() would run the task at
// once on the calling thread whenever that thread manages to acquire the default context, which
// a worker thread can do between two iterations of the main loop, so web-view calls would run
// off the main thread.
class GlibMainThread final : public MainThread {
 public:
  void post(std::function<void()> task) override {
    auto boxed = std::make_unique<std::function<void()>>(std::move(task));
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          (*static_cast<std::function<void()>*>(data))();
          return G_SOURCE_REMOVE;
        },
        boxed.release(),
        [](gpointer data) { std::unique_ptr<std::function<void()>>(static_cast<std::function<void()>*>(data)); });
  }
};

}  // namespace veltrane::gtk
