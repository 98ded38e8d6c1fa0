/*
 * Serves the resource table over plain HTTP on the IPv4 loopback address for use in a browser,
 * then blocks in a GLib main loop until SIGINT or SIGTERM. serve_ui parses the address, binds a
 * libsoup server and prints its URIs. The answer handler receives the table as user data and
 * serves GET and HEAD requests from it.
 */
#include "platform.h"

#include <glib-unix.h>
#include <libsoup/soup.h>

#include <cstdio>
#include <memory>

#include "fatal.h"

namespace veltrane::platform {
namespace {

// Unrefs the object when the pointer goes out of scope, so the server and addresses are released
// on every return path.
template <typename T>
struct GObjectDeleter {
  void operator()(T* p) const { g_object_unref(p); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter<T>>;

// Any method other than GET or HEAD gets 405, and a path the table does not know gets 404. An
// exception from serve becomes 500, with its message as the reason phrase.
void answer(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer user_data) {
  const auto& resources = *static_cast<const ResourceTable*>(user_data);
  const char* method = soup_server_message_get_method(msg);
  if (g_strcmp0(method, "GET") != 0 && g_strcmp0(method, "HEAD") != 0) {
    soup_server_message_set_status(msg, SOUP_STATUS_METHOD_NOT_ALLOWED, nullptr);
    return;
  }
  try {
    auto served = resources.serve(path);
    if (!served) {
      soup_server_message_set_status(msg, SOUP_STATUS_NOT_FOUND, nullptr);
      return;
    }
    auto* headers = soup_server_message_get_response_headers(msg);
    // rfind with position 0 is a prefix test. "/assets/app.js" gets a one-year immutable lifetime;
    // "/index.html" gets no-cache, so it is revalidated on each load.
    soup_message_headers_replace(
        headers, "Cache-Control",
        served->path.rfind("/assets/", 0) == 0 ? "public, max-age=31536000, immutable" : "no-cache");
    // SOUP_MEMORY_COPY copies the body, so the response does not depend on `served`, which is
    // destroyed when the try block ends.
    soup_server_message_set_response(msg, served->content_type.c_str(), SOUP_MEMORY_COPY, served->body.data(),
                                     served->body.size());
    soup_server_message_set_status(msg, SOUP_STATUS_OK, nullptr);
  } catch (const std::exception& e) {
    soup_server_message_set_status(msg, SOUP_STATUS_INTERNAL_SERVER_ERROR, e.what());
  }
}

}  // namespace

int serve_ui(const ResourceTable& resources, const std::string& address) {
  auto colon = address.rfind(':');
  std::string host = colon == std::string::npos ? address : address.substr(0, colon);
  guint port = colon == std::string::npos ? 0u : static_cast<guint>(std::stoul(address.substr(colon + 1)));
  if (host != "127.0.0.1" && host != "localhost") fatal("the UI is served on the loopback address only");

  GObjectPtr<SoupServer> server(soup_server_new(nullptr, nullptr));
  // const_cast is needed only because user data is a gpointer; answer reads the table through a
  // const reference.
  soup_server_add_handler(server.get(), nullptr, answer, const_cast<ResourceTable*>(&resources), nullptr);
  GError* error = nullptr;
  GObjectPtr<GInetAddress> loopback(g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4));
  // Either accepted host name leads to a bind on the IPv4 loopback address with the parsed port.
  GObjectPtr<GSocketAddress> bind_to(g_inet_socket_address_new(loopback.get(), static_cast<guint16>(port)));
  if (!soup_server_listen(server.get(), bind_to.get(), static_cast<SoupServerListenOptions>(0), &error)) {
    std::string message = error->message;
    g_error_free(error);
    fatal("cannot serve the UI on " + address + ": " + message);
  }
  // With port 0 the system chooses the port, so these printed URIs are the only place the real
  // port shows. The flush makes them visible at once when stdout is a pipe.
  GSList* uris = soup_server_get_uris(server.get());
  for (GSList* u = uris; u != nullptr; u = u->next) {
    char* text = g_uri_to_string(static_cast<GUri*>(u->data));
    std::printf("Veltrane UI: %s\n", text);
    g_free(text);
  }
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  std::fflush(stdout);

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  auto stop = [](gpointer data) -> gboolean {
    g_main_loop_quit(static_cast<GMainLoop*>(data));
    return G_SOURCE_REMOVE;
  };
  // Either signal quits the loop. Each handler removes itself after it fires, and the function
  // then returns 0.
  g_unix_signal_add(SIGINT, stop, loop);
  g_unix_signal_add(SIGTERM, stop, loop);
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  return 0;
}

}  // namespace veltrane::platform
