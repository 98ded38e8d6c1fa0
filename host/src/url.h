// Just enough URL handling for origins, paths and queries of the host's own schemes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veltrane {

struct UrlParts {
  std::string scheme;                // lower-case, without ':'
  std::string host;                  // lower-case
  std::string port;                  // as written, may be empty
  std::string path;                  // as written (still percent-encoded), may be empty
  std::optional<std::string> query;  // without '?'; present-but-empty for a trailing '?'
};

// Parses "scheme://authority/path?query#fragment". Userinfo is rejected, the fragment dropped.
std::optional<UrlParts> parse_url(std::string_view url);

// "scheme://host[:port]" of an absolute URL, or nothing when it does not parse.
std::optional<std::string> origin_of(std::string_view url);

std::string percent_decode(std::string_view text);

// Decodes only escaped unreserved characters ("%61" → "a"), which mean the same decoded;
// reserved delimiters ("%2F", "%3F", …) and every other byte stay as written.
std::string decode_unreserved(std::string_view text);

}  // namespace veltrane
