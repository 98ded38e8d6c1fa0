// Downloads of the web view (links with a `download` name, attachments) saved into the user's
// download folder under a safe, free name; the page is told where each file went.
#pragma once

#include <webkit/webkit.h>

#include <filesystem>
#include <functional>

#include "dispatcher.h"

namespace veltrane::gtk {

// The XDG download folder, or ~/Downloads when there is none.
std::filesystem::path download_folder();

// Saves every download of `session`; `tell_page` gets {ok, name, path} or {ok, name, error}.
void save_downloads(WebKitNetworkSession* session, std::function<void(const Json&)> tell_page);

}  // namespace veltrane::gtk
