#pragma once

#include <webkit/webkit.h>

#include <string>
#include <utility>
#include <vector>

namespace veltrane::gtk {

// Finishes a custom-scheme request with a full HTTP answer. The header list must carry
// Content-Type and Content-Length: WebKit exposes to page script only what is in it.
void finish_scheme_request(WebKitURISchemeRequest* request, int status,
                           const std::vector<std::pair<std::string, std::string>>& headers, std::string body);

// The same with a body that WebKit reads from `body` as it arrives (`length` is -1 when unknown).
// A read error after the answer has started ends it with that error for the page.
void finish_scheme_request_streamed(WebKitURISchemeRequest* request, int status,
                                    const std::vector<std::pair<std::string, std::string>>& headers, GInputStream* body,
                                    gint64 length);

void fail_scheme_request(WebKitURISchemeRequest* request, GIOErrorEnum code, const char* message);

}  // namespace veltrane::gtk
