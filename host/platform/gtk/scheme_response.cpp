/*
 * Turns a status, a header list and a body into an answer for a WebKit custom-scheme request, or
 * ends the request with a GIO error. finish_scheme_request puts its string body into a memory
 * stream and passes it to finish_scheme_request_streamed, which builds the WebKit response.
 */
#include "gtk/scheme_response.h"

#include <memory>

namespace veltrane::gtk {

void finish_scheme_request_streamed(WebKitURISchemeRequest* request, int status,
                                    const std::vector<std::pair<std::string, std::string>>& headers, GInputStream* body,
                                    gint64 length) {
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(body, length);
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
  SoupMessageHeaders* list = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : headers) {
    // Content-Type is matched without regard to case and set on the response itself as well as in
    // the header list.
    if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0) {
      webkit_uri_scheme_response_set_content_type(response, value.c_str());
    }
    soup_message_headers_append(list, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, list);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

void finish_scheme_request(WebKitURISchemeRequest* request, int status,
                           const std::vector<std::pair<std::string, std::string>>& headers, std::string body) {
  // The string moves to the heap so the GBytes can own it: the free function deletes it when the
  // last reference goes. release follows only once the GBytes holds the pointer.
  auto owned = std::make_unique<std::string>(std::move(body));
  const auto length = static_cast<gint64>(owned->size());
  GBytes* bytes = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer p) { std::unique_ptr<std::string>(static_cast<std::string*>(p)); },
      owned.get());
  owned.release();
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  // The stream keeps its own reference to the bytes, so this one can be dropped.
  g_bytes_unref(bytes);
  finish_scheme_request_streamed(request, status, headers, stream, length);
  g_object_unref(stream);
}

void fail_scheme_request(WebKitURISchemeRequest* request, GIOErrorEnum code, const char* message) {
  GError* error = g_error_new_literal(G_IO_ERROR, code, message);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

}  // namespace veltrane::gtk
