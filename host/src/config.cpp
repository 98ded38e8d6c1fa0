/*
 * Parses and orders semantic versions and assembles the application's configuration from the
 * values compiled into the build. build_config parses the compiled-in version with parse_semver
 * and throws on a malformed one. It then fills in the URLs, updater key and media settings, and
 * lets development builds take a CDN origin from the environment.
 */
#include "config.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>

#include "build_config.h"

namespace veltrane {
namespace {

bool parse_number(std::string_view text, int& out) {
  // Empty text and leading zeros are rejected, so "01" fails while "0" passes. from_chars fails on
  // overflow, and the end check refuses trailing characters.
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return false;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && ptr == text.data() + text.size();
}

bool is_numeric(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

bool parse_semver(const std::string& text, SemVer& out) {
  std::string_view rest = text;
  // Build metadata after '+' is dropped first, so "1.2.3-rc.1+abc" yields the pre-release "rc.1"
  // and the metadata never takes part in comparison.
  if (auto plus = rest.find('+'); plus != std::string_view::npos) rest = rest.substr(0, plus);
  std::string_view pre;
  if (auto dash = rest.find('-'); dash != std::string_view::npos) {
    pre = rest.substr(dash + 1);
    rest = rest.substr(0, dash);
    if (pre.empty()) return false;
  }
  int parts[3];
  for (int i = 0; i < 3; ++i) {
    auto dot = rest.find('.');
    std::string_view piece = i < 2 ? rest.substr(0, dot) : rest;
    if ((i < 2 && dot == std::string_view::npos) || !parse_number(piece, parts[i])) return false;
    if (i < 2) rest = rest.substr(dot + 1);
  }
  out = SemVer{parts[0], parts[1], parts[2], std::string(pre)};
  return true;
}

int compare_semver(const SemVer& a, const SemVer& b) {
  if (a.major != b.major) return a.major < b.major ? -1 : 1;
  if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
  if (a.patch != b.patch) return a.patch < b.patch ? -1 : 1;
  if (a.pre_release == b.pre_release) return 0;
  // A release ranks above any of its pre-releases.
  if (a.pre_release.empty()) return 1;
  if (b.pre_release.empty()) return -1;
  std::string_view x = a.pre_release, y = b.pre_release;
  while (!x.empty() && !y.empty()) {
    auto xi = x.substr(0, x.find('.'));
    auto yi = y.substr(0, y.find('.'));
    if (xi != yi) {
      bool xn = is_numeric(xi), yn = is_numeric(yi);
      if (xn && yn) {
        // Numeric identifiers compare by length first and then by text, which orders digit strings
        // without converting them: "9" ranks below "10".
        if (xi.size() != yi.size()) return xi.size() < yi.size() ? -1 : 1;
        return xi < yi ? -1 : 1;
      }
      // A numeric identifier ranks below an alphanumeric one, and two alphanumeric ones compare
      // byte by byte.
      if (xn != yn) return xn ? -1 : 1;
      return xi < yi ? -1 : 1;
    }
    x = xi.size() < x.size() ? x.substr(xi.size() + 1) : std::string_view{};
    y = yi.size() < y.size() ? y.substr(yi.size() + 1) : std::string_view{};
  }
  // When every shared identifier matches, the shorter list ranks lower: "alpha" comes before
  // "alpha.1".
  if (x.empty() && y.empty()) return 0;
  return x.empty() ? -1 : 1;
}

AppConfig build_config() {
  AppConfig config;
  config.identity.version = build::kVersion;
  if (!parse_semver(config.identity.version, config.identity.semver)) {
    throw std::runtime_error("the version \"" + config.identity.version + "\" is not a semantic version");
  }
  config.api_base_url = build::kApiBaseUrl;
  config.updater.endpoints = {build::kUpdateEndpoint};
  config.updater.pubkey = build::kUpdaterPubkey;
  config.media.cdn_host = build::kCdnHost;
  config.media.cdn_origin = std::string("https://") + build::kCdnHost;
  config.development = build::kDevOverrides;
  if (config.development) {
    // Development builds may point the media proxy at a CDN on this machine.
    if (const char* origin = std::getenv("VELTRANE_CDN_ORIGIN"); origin != nullptr && origin[0] != '\0') {
      config.media.cdn_origin = origin;
    }
  }
  config.media.cdn_referer = build::kCdnReferer;
  config.media.user_agent = "Veltrane-Desktop/" + config.identity.version;
  return config;
}

}  // namespace veltrane
