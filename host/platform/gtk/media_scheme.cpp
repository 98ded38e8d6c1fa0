#include "gtk/media_scheme.h"

#include "gtk/scheme_response.h"

#include <array>
#include <memory>
#include <stdexcept>
#include <string>

namespace veltrane::gtk {
namespace {

void answer_scheme_request(WebKitURISchemeRequest* request, gpointer user_data) {
  auto* proxy = static_cast<media_proxy::Proxy*>(user_data);
  media_proxy::Request in;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  in.method = method != nullptr ? method : "GET";
  in.uri = webkit_uri_scheme_request_get_uri(request);
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    if (const char* range = soup_message_headers_get_one(headers, "Range")) in.range = range;
  }
  g_object_ref(request);
  proxy->handle(in, [request](media_proxy::Response answer) {
    finish_scheme_request(request, answer.status, answer.headers, std::move(answer.body));
    g_object_unref(request);
  });
}

std::string random_prefix() {
  char* uuid = g_uuid_string_random();
  std::string prefix = uuid;
  g_free(uuid);
  return prefix;
}

}  // namespace

void register_media_scheme(WebKitWebContext* context, const std::string& scheme, media_proxy::Proxy& proxy) {
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), answer_scheme_request, &proxy, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

// One accepted connection: reads the request head, hands it to the proxy, writes the answer
// and closes. It keeps itself alive while a read or write is pending.
struct MediaListener::Connection {
  static constexpr std::size_t kMaxHead = 64 * 1024;

  media_proxy::Proxy& proxy;
  std::string prefix;
  GSocketConnection* stream;
  GCancellable* cancellable;
  std::string head;
  std::array<char, 4096> chunk{};
  std::string out;
  std::shared_ptr<Connection> keep_alive;

  Connection(media_proxy::Proxy& p, std::string pre, GSocketConnection* s, GCancellable* c)
      : proxy(p),
        prefix(std::move(pre)),
        stream(G_SOCKET_CONNECTION(g_object_ref(s))),
        cancellable(G_CANCELLABLE(g_object_ref(c))) {}
  ~Connection() {
    g_io_stream_close(G_IO_STREAM(stream), nullptr, nullptr);
    g_object_unref(stream);
    g_object_unref(cancellable);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void read(std::shared_ptr<Connection> self) {
    keep_alive = std::move(self);
    g_input_stream_read_async(g_io_stream_get_input_stream(G_IO_STREAM(stream)), chunk.data(), chunk.size(),
                              G_PRIORITY_DEFAULT, cancellable, &Connection::on_read, this);
  }

  static void on_read(GObject* source, GAsyncResult* result, gpointer data) {
    auto self = std::move(static_cast<Connection*>(data)->keep_alive);
    const gssize n = g_input_stream_read_finish(G_INPUT_STREAM(source), result, nullptr);
    if (n <= 0) return;  // closed, failed or cancelled: nothing to answer
    self->head.append(self->chunk.data(), static_cast<std::size_t>(n));
    const auto end = self->head.find("\r\n\r\n");
    if (end != std::string::npos) {
      self->head.resize(end + 2);
      return self->dispatch(self);
    }
    // Only an overlong request target makes a head this large: refused like an overlong path.
    if (self->head.size() > kMaxHead) return self->answer(self, media_proxy::plain(403, "media: no file path"), false);
    self->read(self);
  }

  void dispatch(const std::shared_ptr<Connection>& self) {
    auto request = media_proxy::listener_request(head, prefix);
    if (auto* refusal = std::get_if<media_proxy::Response>(&request)) return answer(self, std::move(*refusal), false);
    auto& call = std::get<media_proxy::Request>(request);
    const bool head_only = call.method == "HEAD";
    proxy.handle(call, [self, head_only](media_proxy::Response r) { self->answer(self, std::move(r), head_only); });
  }

  void answer(const std::shared_ptr<Connection>& self, media_proxy::Response r, bool head_only) {
    const char* phrase = soup_status_get_phrase(static_cast<guint>(r.status));
    out = "HTTP/1.1 " + std::to_string(r.status) + " " + (phrase != nullptr ? phrase : "Status") + "\r\n";
    bool has_length = false;
    for (const auto& [name, value] : r.headers) {
      if (g_ascii_strcasecmp(name.c_str(), "Content-Length") == 0) has_length = true;
      out += name + ": " + value + "\r\n";
    }
    if (!has_length) out += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    if (!head_only) out += r.body;
    keep_alive = self;
    g_output_stream_write_all_async(g_io_stream_get_output_stream(G_IO_STREAM(stream)), out.data(), out.size(),
                                    G_PRIORITY_DEFAULT, cancellable, &Connection::on_written, this);
  }

  static void on_written(GObject* source, GAsyncResult* result, gpointer data) {
    auto self = std::move(static_cast<Connection*>(data)->keep_alive);
    g_output_stream_write_all_finish(G_OUTPUT_STREAM(source), result, nullptr, nullptr);
  }  // the last reference goes here and closes the connection
};

MediaListener::MediaListener(media_proxy::Proxy& proxy)
    : proxy_(proxy), prefix_(random_prefix()), service_(g_socket_service_new()), cancellable_(g_cancellable_new()) {
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
  g_object_unref(loopback);
  GSocketAddress* effective = nullptr;
  GError* error = nullptr;
  const gboolean listening = g_socket_listener_add_address(G_SOCKET_LISTENER(service_), address, G_SOCKET_TYPE_STREAM,
                                                           G_SOCKET_PROTOCOL_TCP, nullptr, &effective, &error);
  g_object_unref(address);
  if (!listening) {
    std::string message = error->message;
    g_error_free(error);
    g_object_unref(service_);
    g_object_unref(cancellable_);
    throw std::runtime_error("cannot listen for media on 127.0.0.1: " + message);
  }
  const int port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(effective));
  g_object_unref(effective);
  base_ = "http://127.0.0.1:" + std::to_string(port) + "/" + prefix_;
  g_signal_connect(service_, "incoming", G_CALLBACK(&MediaListener::on_incoming), this);
  g_socket_service_start(service_);
}

MediaListener::~MediaListener() {
  g_cancellable_cancel(cancellable_);
  g_socket_service_stop(service_);
  g_socket_listener_close(G_SOCKET_LISTENER(service_));
  g_signal_handlers_disconnect_by_data(service_, this);
  g_object_unref(service_);
  g_object_unref(cancellable_);
}

gboolean MediaListener::on_incoming(GSocketService*, GSocketConnection* stream, GObject*, gpointer user_data) {
  auto* self = static_cast<MediaListener*>(user_data);
  auto connection = std::make_shared<Connection>(self->proxy_, self->prefix_, stream, self->cancellable_);
  connection->read(connection);
  return TRUE;
}

}  // namespace veltrane::gtk
