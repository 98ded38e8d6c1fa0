// Connects the media proxy to WebKit: the `media` scheme itself, and the same handler on a
// loopback HTTP listener for <video> and <audio>, which WebKitGTK cannot feed from a custom
// scheme.
#pragma once

#include <webkit/webkit.h>

#include <memory>
#include <string>

#include "media_proxy.h"

namespace veltrane::gtk {

void register_media_scheme(WebKitWebContext* context, const std::string& scheme, media_proxy::Proxy& proxy);

// Serves media elements on 127.0.0.1. It reads the request head itself, so the raw request
// target reaches the media proxy exactly as the `media` scheme's path and query would: nothing
// decoded or normalised on the way. Each connection carries one request.
class MediaListener {
 public:
  // Listens on 127.0.0.1 on a free port under a random path prefix made at each start.
  explicit MediaListener(media_proxy::Proxy& proxy);
  ~MediaListener();
  MediaListener(const MediaListener&) = delete;
  MediaListener& operator=(const MediaListener&) = delete;

  // "http://127.0.0.1:{port}/{prefix}": the base the UI puts before a CDN path.
  const std::string& base() const { return base_; }

 private:
  struct Connection;
  static gboolean on_incoming(GSocketService*, GSocketConnection*, GObject*, gpointer);

  media_proxy::Proxy& proxy_;
  std::string prefix_;
  std::string base_;
  GSocketService* service_ = nullptr;
  GCancellable* cancellable_ = nullptr;  // ends every connection's pending reads and writes
};

}  // namespace veltrane::gtk
