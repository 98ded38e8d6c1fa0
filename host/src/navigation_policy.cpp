#include "navigation_policy.h"

#include "url.h"

namespace veltrane {

bool is_app_page(const AppConfig& config, std::string_view url) { return origin_of(url) == config.app_origin(); }

NavigationDecision decide_navigation(const AppConfig& config, std::string_view url, NavigationKind kind) {
  if (url == "about:blank" || url == "about:srcdoc" || is_app_page(config, url)) return NavigationDecision::Allow;
  // Files the page makes itself (exports, templates) are offered as blob: or data: links with
  // a download name; they are saved, never shown in place of the app.
  const std::string app_blob = "blob:" + config.app_origin() + "/";
  if ((url.substr(0, app_blob.size()) == app_blob || url.substr(0, 5) == "data:") &&
      kind != NavigationKind::NewWindow) {
    return NavigationDecision::Download;
  }
  auto parts = parse_url(url);
  bool web = parts && (parts->scheme == "https" || parts->scheme == "http") && !parts->host.empty();
  bool mail = url.substr(0, 7) == "mailto:" || url.substr(0, 4) == "tel:";
  if (mail) return kind == NavigationKind::Other ? NavigationDecision::Block : NavigationDecision::OpenExternally;
  if (!web) return NavigationDecision::Block;
  return kind == NavigationKind::Other ? NavigationDecision::AllowInFrame : NavigationDecision::OpenExternally;
}

}  // namespace veltrane
