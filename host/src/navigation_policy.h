// Keeps the web view on the app's own origin; other web addresses go to the system browser.
#pragma once

#include <string_view>

#include "config.h"

namespace veltrane {

enum class NavigationKind { LinkClick, FormSubmit, NewWindow, Other };

enum class NavigationDecision {
  Allow,           // the app's own pages and blank pages
  Download,        // a file the page made itself (blob: of the app, data:): saved, never shown
  OpenExternally,  // a user's link to the web: hand it to the system browser
  AllowInFrame,    // foreign content loaded by the page itself (an embedded player): frames only
  Block,
};

NavigationDecision decide_navigation(const AppConfig& config, std::string_view url, NavigationKind kind);

bool is_app_page(const AppConfig& config, std::string_view url);

}  // namespace veltrane
