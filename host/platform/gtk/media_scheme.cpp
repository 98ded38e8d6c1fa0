#include "gtk/media_scheme.h"

#include <gio/gunixinputstream.h>
#include <sys/socket.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "gtk/scheme_response.h"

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
    if (answer.stream) {
      // WebKit reads the channel as the body arrives; dropping the stream closes it, which
      // cancels the fetch, and a broken body reaches the page as a read error.
      const gint64 length = answer.stream->length() ? static_cast<gint64>(*answer.stream->length()) : -1;
      GInputStream* body = g_unix_input_stream_new(answer.stream->release(), TRUE);
      finish_scheme_request_streamed(request, answer.status, answer.headers, body, length);
      g_object_unref(body);
    } else {
      finish_scheme_request(request, answer.status, answer.headers, std::move(answer.body));
    }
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
// and closes. Every pending read or write holds a reference on it. A streamed body is copied
// from its channel to the socket as it arrives, chunked when its length is unknown; while it
// flows, a read on the socket notices the client leaving and cancels the rest.
struct MediaListener::Connection : std::enable_shared_from_this<Connection> {
  static constexpr std::size_t kMaxHead = 64 * 1024;
  static constexpr std::size_t kStreamChunk = 256 * 1024;

  media_proxy::Proxy& proxy;
  std::string prefix;
  GSocketConnection* stream;
  GCancellable* listener_cancellable;
  GCancellable* cancellable;  // this connection's reads and writes
  gulong listener_handler = 0;
  std::string head;
  std::array<char, 4096> chunk{};
  std::string out;   // the answer's head (and a chunk's size line)
  std::string body;  // a whole body, written after `out` without another copy
  bool chunked = false;
  GInputStream* source = nullptr;  // a streamed body
  std::vector<char> buffer;        // a streamed body's piece on its way
  std::array<GOutputVector, 3> pieces{};

  Connection(media_proxy::Proxy& p, std::string pre, GSocketConnection* s, GCancellable* c)
      : proxy(p),
        prefix(std::move(pre)),
        stream(G_SOCKET_CONNECTION(g_object_ref(s))),
        listener_cancellable(G_CANCELLABLE(g_object_ref(c))),
        cancellable(g_cancellable_new()) {
    listener_handler = g_cancellable_connect(listener_cancellable, G_CALLBACK(+[](GCancellable*, gpointer own) {
                                               g_cancellable_cancel(G_CANCELLABLE(own));
                                             }),
                                             cancellable, nullptr);
  }
  ~Connection() {
    g_cancellable_disconnect(listener_cancellable, listener_handler);
    if (source != nullptr) g_object_unref(source);  // closes the channel: a fetch still running stops
    g_io_stream_close(G_IO_STREAM(stream), nullptr, nullptr);
    g_object_unref(stream);
    g_object_unref(cancellable);
    g_object_unref(listener_cancellable);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // The reference a pending call holds, and its return in the call's callback.
  gpointer hold() { return std::make_unique<std::shared_ptr<Connection>>(shared_from_this()).release(); }
  static std::shared_ptr<Connection> take(gpointer held) {
    std::unique_ptr<std::shared_ptr<Connection>> box(static_cast<std::shared_ptr<Connection>*>(held));
    return std::move(*box);
  }
  GInputStream* input() const { return g_io_stream_get_input_stream(G_IO_STREAM(stream)); }
  GOutputStream* output() const { return g_io_stream_get_output_stream(G_IO_STREAM(stream)); }

  void read() {
    g_input_stream_read_async(input(), chunk.data(), chunk.size(), G_PRIORITY_DEFAULT, cancellable,
                              &Connection::on_read, hold());
  }

  static void on_read(GObject* from, GAsyncResult* result, gpointer held) {
    auto self = take(held);
    const gssize n = g_input_stream_read_finish(G_INPUT_STREAM(from), result, nullptr);
    if (n <= 0) return;  // closed, failed or cancelled: nothing to answer
    self->head.append(self->chunk.data(), static_cast<std::size_t>(n));
    const auto end = self->head.find("\r\n\r\n");
    if (end != std::string::npos) {
      self->head.resize(end + 2);
      return self->dispatch();
    }
    // Only an overlong request target makes a head this large: refused like an overlong path.
    if (self->head.size() > kMaxHead) return self->answer(media_proxy::plain(403, "media: no file path"), false);
    self->read();
  }

  void dispatch() {
    auto request = media_proxy::listener_request(head, prefix);
    if (auto* refusal = std::get_if<media_proxy::Response>(&request)) return answer(std::move(*refusal), false);
    auto& call = std::get<media_proxy::Request>(request);
    const bool head_only = call.method == "HEAD";
    proxy.handle(call, [self = shared_from_this(), head_only](media_proxy::Response r) {
      self->answer(std::move(r), head_only);
    });
  }

  void answer(media_proxy::Response r, bool head_only) {
    const char* phrase = soup_status_get_phrase(static_cast<guint>(r.status));
    out = "HTTP/1.1 " + std::to_string(r.status) + " " + (phrase != nullptr ? phrase : "Status") + "\r\n";
    bool has_length = false;
    for (const auto& [name, value] : r.headers) {
      if (g_ascii_strcasecmp(name.c_str(), "Content-Length") == 0) has_length = true;
      out += name + ": " + value + "\r\n";
    }
    if (r.stream) {
      chunked = !has_length;  // chunks make a body of unknown length end visibly, or visibly break off
      if (chunked) out += "Transfer-Encoding: chunked\r\n";
      source = g_unix_input_stream_new(r.stream->release(), TRUE);
      buffer.resize(kStreamChunk);
      watch_client();
    } else {
      if (!has_length) out += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
      if (!head_only) body = std::move(r.body);
    }
    out += "Connection: close\r\n\r\n";
    pieces[0] = {out.data(), out.size()};
    pieces[1] = {body.data(), body.size()};
    g_output_stream_writev_all_async(output(), pieces.data(), 2, G_PRIORITY_DEFAULT, cancellable,
                                     &Connection::on_written, hold());
  }

  static void on_written(GObject* to, GAsyncResult* result, gpointer held) {
    auto self = take(held);
    if (!g_output_stream_writev_all_finish(G_OUTPUT_STREAM(to), result, nullptr, nullptr)) return self->end();
    if (self->source == nullptr) return self->end();  // a whole answer is out
    g_input_stream_read_async(self->source, self->buffer.data(), self->buffer.size(), G_PRIORITY_DEFAULT,
                              self->cancellable, &Connection::on_body_read, self->hold());
  }

  static void on_body_read(GObject* from, GAsyncResult* result, gpointer held) {
    auto self = take(held);
    const gssize n = g_input_stream_read_finish(G_INPUT_STREAM(from), result, nullptr);
    // A body that broke off, or a client that left: the connection is reset, not closed, so
    // the client cannot take what it got for the whole body (HTTP clients accept an early
    // close in place of the announced length or the last chunk).
    if (n < 0) return self->reset();
    const auto size = static_cast<std::size_t>(n);
    if (size == 0 && !self->chunked) return self->end();
    std::size_t count = 0;
    if (self->chunked) {
      char line[32];
      g_snprintf(line, sizeof line, "%zx\r\n", size);
      self->out = line;
      self->pieces[count++] = {self->out.data(), self->out.size()};
    }
    if (size > 0) self->pieces[count++] = {self->buffer.data(), size};
    if (self->chunked) self->pieces[count++] = {"\r\n", 2};
    if (size == 0) self->source_done();  // the last chunk goes out, then the connection ends
    g_output_stream_writev_all_async(self->output(), self->pieces.data(), count, G_PRIORITY_DEFAULT, self->cancellable,
                                     &Connection::on_written, self->hold());
  }

  void source_done() {
    g_object_unref(source);
    source = nullptr;
  }

  // While a body flows, the client sends nothing more; a read that ends means it left.
  void watch_client() {
    g_input_stream_read_async(input(), chunk.data(), chunk.size(), G_PRIORITY_DEFAULT, cancellable,
                              &Connection::on_client_read, hold());
  }

  static void on_client_read(GObject* from, GAsyncResult* result, gpointer held) {
    auto self = take(held);
    const gssize n = g_input_stream_read_finish(G_INPUT_STREAM(from), result, nullptr);
    if (n > 0) return self->watch_client();
    g_cancellable_cancel(self->cancellable);  // the client left (or the answer is over)
  }

  // Ends whatever else is pending, so the last reference goes and closes the connection.
  void end() { g_cancellable_cancel(cancellable); }

  // The same, closing with a reset.
  void reset() {
    const linger abort{1, 0};
    const int fd = g_socket_get_fd(g_socket_connection_get_socket(stream));
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    end();
  }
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
  connection->read();
  return TRUE;
}

}  // namespace veltrane::gtk
