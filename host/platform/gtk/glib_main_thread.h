#pragma once

#include <glib.h>

#include <memory>

#include "main_thread.h"

namespace veltrane::gtk {

// Posts work to the default GLib main context (the GTK main loop).
class GlibMainThread final : public MainThread {
 public:
  void post(std::function<void()> task) override {
    auto boxed = std::make_unique<std::function<void()>>(std::move(task));
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          (*static_cast<std::function<void()>*>(data))();
          return G_SOURCE_REMOVE;
        },
        boxed.release(),
        [](gpointer data) { std::unique_ptr<std::function<void()>>(static_cast<std::function<void()>*>(data)); });
  }
};

}  // namespace veltrane::gtk
