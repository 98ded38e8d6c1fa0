/*
 * Hooks a WebKit network session so that each download gets a DownloadState attached as object
 * data. The download's own signals then fill in that state: decide-destination picks the path,
 * failed records an error, and finished reports to the page. The tell_page callback is boxed once
 * per session and copied into every state. Each box is freed by the destroy notifier of its signal
 * connection or object data.
 */
#include "gtk/downloads.h"

#include <glib.h>

#include <memory>
#include <string>

#include "download_name.h"

namespace veltrane::gtk {
namespace {

struct DownloadState {
  std::function<void(const Json&)> tell_page;
  std::string name;
  std::string path;
  std::string error;
};

DownloadState* state_of(WebKitDownload* download) {
  return static_cast<DownloadState*>(g_object_get_data(G_OBJECT(download), "veltrane-download"));
}

// The suggested name is made safe and then made unique by checking the folder for existing files.
// Turning overwrite off keeps WebKit from replacing a file that appears in the meantime. Returning
// TRUE tells WebKit that the destination has been set. A failure to create the folder is ignored
// here.
gboolean on_decide_destination(WebKitDownload* download, const char* suggested, gpointer) {
  DownloadState* state = state_of(download);
  std::error_code ec;
  const auto folder = download_folder();
  std::filesystem::create_directories(folder, ec);
  state->name = unique_download_name(safe_download_name(suggested != nullptr ? suggested : ""),
                                     [&folder](const std::string& candidate) {
                                       std::error_code exists_error;
                                       return std::filesystem::exists(folder / candidate, exists_error);
                                     });
  state->path = (folder / state->name).string();
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, state->path.c_str());
  return TRUE;
}

// WebKit emits finished after failed, so the message stored here is what on_finished reports.
void on_failed(WebKitDownload* download, GError* error, gpointer) {
  state_of(download)->error = error != nullptr ? error->message : "the download failed";
}

void on_finished(WebKitDownload* download, gpointer) {
  const DownloadState* state = state_of(download);
  Json outcome = {{"ok", state->error.empty()}, {"name", state->name}};
  if (state->error.empty()) {
    outcome["path"] = state->path;
  } else {
    outcome["error"] = state->error;
  }
  state->tell_page(outcome);
}

}  // namespace

// A special folder equal to the home folder counts as unset: if the download folder is $HOME,
// files go to ~/Downloads instead.
std::filesystem::path download_folder() {
  const char* special = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  const std::filesystem::path home = g_get_home_dir();
  if (special != nullptr && *special != '\0' && std::filesystem::path(special) != home) return special;
  return home / "Downloads";
}

void save_downloads(WebKitNetworkSession* session, std::function<void(const Json&)> tell_page) {
  auto shared = std::make_unique<std::function<void(const Json&)>>(std::move(tell_page));
  g_signal_connect_data(
      session, "download-started", G_CALLBACK(+[](WebKitNetworkSession*, WebKitDownload* download, gpointer data) {
        auto state = std::make_unique<DownloadState>();
        state->tell_page = *static_cast<std::function<void(const Json&)>*>(data);
        g_object_set_data_full(G_OBJECT(download), "veltrane-download", state.release(),
                               [](gpointer p) { std::unique_ptr<DownloadState>(static_cast<DownloadState*>(p)); });
        g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
        g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
        g_signal_connect(download, "finished", G_CALLBACK(on_finished), nullptr);
      }),
      shared.release(),
      [](gpointer p, GClosure*) {
        std::unique_ptr<std::function<void(const Json&)>>(static_cast<std::function<void(const Json&)>*>(p));
      },
      static_cast<GConnectFlags>(0));
}

}  // namespace veltrane::gtk
