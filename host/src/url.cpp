#include "url.h"

#include <cctype>

namespace veltrane {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes the "%XX" escapes whose byte `wanted` accepts; every other byte stays as written.
template <typename Wanted>
std::string decode_escapes(std::string_view text, Wanted wanted) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The i + 2 < size test ensures both hex digits exist, so a trailing "%4" is kept as written.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hex_value(text[i + 1]), lo = hex_value(text[i + 2]);
      // Under decode_unreserved, "%2F" gives '/', which the filter rejects, so it stays "%2F".
      // "%41" becomes "A".
      if (hi >= 0 && lo >= 0 && wanted(hi * 16 + lo)) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace

std::optional<UrlParts> parse_url(std::string_view url) {
  auto colon = url.find(':');
  // colon == 0 means an empty scheme.
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  auto scheme = url.substr(0, colon);
  if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return std::nullopt;
  for (char c : scheme) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return std::nullopt;
  }
  auto rest = url.substr(colon + 1);
  // Only the authority form is accepted, so "mailto:x" returns nothing.
  if (rest.substr(0, 2) != "//") return std::nullopt;
  rest.remove_prefix(2);
  // The fragment is cut first, so a '#' can never reach the host, path or query.
  if (auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);

  auto authority_end = rest.find_first_of("/?");
  auto authority = rest.substr(0, authority_end);
  rest = authority_end == std::string_view::npos ? std::string_view{} : rest.substr(authority_end);
  if (authority.find('@') != std::string_view::npos) return std::nullopt;

  UrlParts parts;
  parts.scheme = lower(scheme);
  auto port_sep = authority.rfind(':');
  // The ']' test keeps an IPv6 literal like "[::1]:8080" whole as the host, with no port.
  // "localhost:8080" gives host "localhost" and port "8080". "host:" gives an empty port.
  if (port_sep != std::string_view::npos && authority.find(']') == std::string_view::npos) {
    parts.port = std::string(authority.substr(port_sep + 1));
    authority = authority.substr(0, port_sep);
    for (char c : parts.port) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    }
  }
  parts.host = lower(authority);

  auto q = rest.find('?');
  parts.path = std::string(rest.substr(0, q));
  if (q != std::string_view::npos) parts.query = std::string(rest.substr(q + 1));
  return parts;
}

std::optional<std::string> origin_of(std::string_view url) {
  auto parts = parse_url(url);
  if (!parts || parts->host.empty()) return std::nullopt;
  std::string origin = parts->scheme + "://" + parts->host;
  if (!parts->port.empty()) origin += ":" + parts->port;
  return origin;
}

std::string percent_decode(std::string_view text) {
  return decode_escapes(text, [](int) { return true; });
}

std::string decode_unreserved(std::string_view text) {
  return decode_escapes(text, [](int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
  });
}

}  // namespace veltrane
