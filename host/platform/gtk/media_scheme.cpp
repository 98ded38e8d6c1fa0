#include "gtk/media_scheme.h"

#include "gtk/scheme_response.h"

#include <stdexcept>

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

MediaListener::MediaListener(media_proxy::Proxy& proxy) : proxy_(proxy), prefix_(random_prefix()) {
  server_ = soup_server_new(nullptr, nullptr);
  soup_server_add_handler(server_, ("/" + prefix_).c_str(), &MediaListener::on_request, this, nullptr);
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
  g_object_unref(loopback);
  GError* error = nullptr;
  gboolean listening = soup_server_listen(server_, address, static_cast<SoupServerListenOptions>(0), &error);
  g_object_unref(address);
  if (!listening) {
    std::string message = error->message;
    g_error_free(error);
    g_object_unref(server_);
    throw std::runtime_error("cannot listen for media on 127.0.0.1: " + message);
  }
  GSList* uris = soup_server_get_uris(server_);
  const int port = uris != nullptr ? g_uri_get_port(static_cast<GUri*>(uris->data)) : 0;
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  base_ = "http://127.0.0.1:" + std::to_string(port) + "/" + prefix_;
}

MediaListener::~MediaListener() {
  soup_server_disconnect(server_);
  g_object_unref(server_);
}

void MediaListener::on_request(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer user_data) {
  auto* self = static_cast<MediaListener*>(user_data);
  std::string rest = path + 1 + self->prefix_.size();  // after "/{prefix}"
  if (!rest.empty() && rest.front() != '/') {
    soup_server_message_set_status(msg, SOUP_STATUS_NOT_FOUND, nullptr);
    return;
  }
  media_proxy::Request in;
  in.method = soup_server_message_get_method(msg);
  GUri* uri = soup_server_message_get_uri(msg);
  const char* query = g_uri_get_query(uri);
  in.uri = "media://localhost" + rest + (query != nullptr ? std::string("?") + query : std::string());
  if (const char* range = soup_message_headers_get_one(soup_server_message_get_request_headers(msg), "Range")) {
    in.range = range;
  }
  soup_server_message_pause(msg);
  g_object_ref(msg);
  self->proxy_.handle(in, [msg](media_proxy::Response answer) {
    soup_server_message_set_status(msg, static_cast<guint>(answer.status), nullptr);
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(msg);
    std::string type;
    for (const auto& [name, value] : answer.headers) {
      if (g_ascii_strcasecmp(name.c_str(), "Content-Length") == 0) continue;  // libsoup sets it
      if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0) type = value;
      soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
    const bool head = g_strcmp0(soup_server_message_get_method(msg), "HEAD") == 0;
    if (!head && !answer.body.empty()) {
      soup_server_message_set_response(msg, type.empty() ? nullptr : type.c_str(), SOUP_MEMORY_COPY, answer.body.data(),
                                       answer.body.size());
    }
    soup_server_message_unpause(msg);
    g_object_unref(msg);
  });
}

}  // namespace veltrane::gtk
