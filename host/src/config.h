// Identity, window and updater settings of the host, handed to components as one object.
#pragma once

#include <string>
#include <vector>

namespace veltrane {

struct SemVer {
  int major = 0;
  int minor = 0;
  int patch = 0;
  std::string pre_release;  // empty for a release
  friend bool operator==(const SemVer&, const SemVer&) = default;
};

// Parses "MAJOR.MINOR.PATCH[-PRERELEASE][+BUILD]"; returns false on anything else.
bool parse_semver(const std::string& text, SemVer& out);
// Semantic-version precedence: negative, zero or positive like strcmp.
int compare_semver(const SemVer& a, const SemVer& b);

struct Identity {
  std::string bundle_id = "com.veltrane.desktop";
  std::string product_name = "veltrane";
  std::string version = "0.1.0";
  SemVer semver;
};

struct WindowSettings {
  std::string label = "main";
  std::string title = "Veltrane";
  std::string entry_page = "index.html";
  int width = 1400;
  int height = 960;
  bool resizable = true;
  bool decorated = true;
  bool visible = true;
  bool focused = true;
  bool fullscreen = false;
  bool always_on_top = false;
  bool content_protected = false;
  std::string webview_args_windows =
      "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
      "--enable-features=OverlayScrollbar,msOverlayScrollbarWinStyle:scrollbar_mode/full_mode,"
      "msOverlayScrollbarWinStyleAnimation";
};

struct UpdaterSettings {
  std::vector<std::string> endpoints;
  std::string pubkey;  // Base64 of a minisign public-key file
  std::string windows_install_mode = "passive";
};

struct MediaSettings {
  std::string cdn_origin;  // "https://" + CDN host in production
  std::string cdn_host;
  std::string cdn_referer;
  std::string user_agent;
};

struct AppConfig {
  Identity identity;
  WindowSettings window;
  UpdaterSettings updater;
  MediaSettings media;
  std::string api_base_url;
  // Scheme and host that serve the built-in UI; the app's own origin is scheme://host.
  std::string app_scheme = "app";
  std::string app_host = "localhost";
  std::string media_scheme = "media";
  // Development builds take local overrides and WebDriver automation; releases never do.
  bool development = false;

  std::string app_origin() const { return app_scheme + "://" + app_host; }
  std::string entry_url() const { return app_origin() + "/" + window.entry_page; }
};

// The configuration of this build, from the values CMake compiled in.
// Throws std::runtime_error when a compiled-in value is malformed (the version, say).
AppConfig build_config();

}  // namespace veltrane
