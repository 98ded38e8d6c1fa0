/*
 * Parses and validates the update feed, a JSON object, into an UpdateFeed. Every rejection goes
 * through malformed, so the first fault found throws an UpdateError prefixed with "the update
 * feed". parse_feed checks the version, the optional notes and pub_date, and each platform entry
 * in turn. package_for and is_newer then read the result, and is_rfc3339_date_time validates
 * timestamps with hand-written fixed-position checks.
 */
#include "feed.h"

#include "update_error.h"
#include "url.h"

namespace veltrane::updater {
namespace {

// Example message: "the update feed has no \"version\" in the document".
[[noreturn]] void malformed(const std::string& what) { throw UpdateError("the update feed " + what); }

// Reads exactly `count` decimal digits starting at `at`, e.g. "2024" gives 2024. Returns false
// when the text is too short or holds a non-digit; `value` is then only partly computed.
bool digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
  if (at + count > text.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian rule: 2024 and 2000 are leap years, 1900 is not. `month` must already be in 1..12.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool is_http_url(const std::string& text) {
  // Whitespace anywhere is refused before parsing, so a URL cannot smuggle in a line break.
  if (text.find_first_of(" \t\r\n") != std::string::npos) return false;
  const auto parts = parse_url(text);
  return parts && (parts->scheme == "http" || parts->scheme == "https") && !parts->host.empty();
}

std::optional<std::string> optional_string(const FeedJson& document, const char* name) {
  const auto it = document.find(name);
  // A JSON null counts as absent; any other non-string value is an error.
  if (it == document.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) malformed(std::string("field \"") + name + "\" is not a string");
  return it->get<std::string>();
}

// Absent, null, non-string and empty values are all refused, each with a message naming the field
// and `where`.
std::string required_string(const FeedJson& object, const char* name, const std::string& where) {
  const auto it = object.find(name);
  if (it == object.end() || it->is_null()) malformed("has no \"" + std::string(name) + "\" in " + where);
  if (!it->is_string()) malformed("field \"" + std::string(name) + "\" in " + where + " is not a string");
  auto value = it->get<std::string>();
  if (value.empty()) malformed("field \"" + std::string(name) + "\" in " + where + " is empty");
  return value;
}

PlatformPackage parse_package(const std::string& key, const FeedJson& entry) {
  // Gives messages such as "entry platforms.linux-x86_64 is not an object".
  const std::string where = "platforms." + key;
  if (!entry.is_object()) malformed("entry " + where + " is not an object");
  PlatformPackage package;
  package.url = required_string(entry, "url", where);
  if (!is_http_url(package.url)) malformed("field \"url\" in " + where + " is not an http(s) URL");
  package.signature = required_string(entry, "signature", where);
  return package;
}

}  // namespace

bool is_rfc3339_date_time(std::string_view text) {
  int year, month, day, hour, minute, second;
  // Checks the fixed layout "YYYY-MM-DDTHH:MM:SS" at positions 0 to 18. The length test of at
  // least 20 guarantees a character at position 19 for the fraction or offset; digits does its own
  // bounds check, so testing the year first is safe.
  if (!digits(text, 0, 4, year) || text.size() < 20 || text[4] != '-' || !digits(text, 5, 2, month) || text[7] != '-' ||
      !digits(text, 8, 2, day) || (text[10] != 'T' && text[10] != 't') || !digits(text, 11, 2, hour) ||
      text[13] != ':' || !digits(text, 14, 2, minute) || text[16] != ':' || !digits(text, 17, 2, second)) {
    return false;
  }
  // Days are checked against the real month length: 2023-02-29 fails, 2024-02-29 passes.
  if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month)) return false;
  if (hour > 23 || minute > 59 || second > 60) return false;  // 60: a leap second

  // An optional fraction is a dot followed by at least one digit. Digits running to the end of the
  // text leave no offset, so that case fails; in ".5+07:00" the fraction ends at the '+'.
  std::size_t at = 19;
  if (text[at] == '.') {
    const auto fraction_end = text.find_first_not_of("0123456789", at + 1);
    if (fraction_end == std::string_view::npos || fraction_end == at + 1) return false;
    at = fraction_end;
  }
  const auto offset = text.substr(at);
  if (offset == "Z" || offset == "z") return true;
  int offset_hour, offset_minute;
  // Apart from "Z", the offset must be exactly six characters, e.g. "+07:00" with hour ≤ 23 and
  // minute ≤ 59.
  return offset.size() == 6 && (offset[0] == '+' || offset[0] == '-') && digits(offset, 1, 2, offset_hour) &&
         offset[3] == ':' && digits(offset, 4, 2, offset_minute) && offset_hour <= 23 && offset_minute <= 59;
}

UpdateFeed parse_feed(std::string_view text) {
  UpdateFeed feed;
  // With exceptions turned off, nlohmann returns a discarded value on a syntax error instead of
  // throwing.
  feed.raw = FeedJson::parse(text, nullptr, false);
  if (feed.raw.is_discarded()) malformed("is not valid JSON");
  if (!feed.raw.is_object()) malformed("is not a JSON object");

  feed.version_text = required_string(feed.raw, "version", "the document");
  if (!parse_semver(feed.version_text, feed.version)) {
    malformed("version \"" + feed.version_text + "\" is not a semantic version");
  }
  feed.notes = optional_string(feed.raw, "notes");
  feed.pub_date = optional_string(feed.raw, "pub_date");
  // pub_date may be absent, but when present it must be a valid timestamp.
  if (feed.pub_date && !is_rfc3339_date_time(*feed.pub_date)) {
    malformed("pub_date \"" + *feed.pub_date + "\" is not an RFC 3339 date and time");
  }

  const auto platforms = feed.raw.find("platforms");
  if (platforms == feed.raw.end()) malformed("has no \"platforms\"");
  if (!platforms->is_object()) malformed("field \"platforms\" is not an object");
  // Each entry is validated in document order; the first bad one throws. An empty "platforms"
  // object is accepted here and only fails later in package_for.
  for (const auto& [key, entry] : platforms->items()) {
    feed.platforms.emplace(key, parse_package(key, entry));
  }
  return feed;
}

const PlatformPackage& package_for(const UpdateFeed& feed, std::string_view platform_key) {
  // The map's transparent comparator allows lookup with a string_view without building a string.
  const auto it = feed.platforms.find(platform_key);
  if (it == feed.platforms.end()) {
    throw UpdateError("the update feed has no package for " + std::string(platform_key));
  }
  // The reference points into `feed` and is valid only while `feed` lives.
  return it->second;
}

// Equal versions give false, so reinstalling the running version is never offered.
bool is_newer(const UpdateFeed& feed, const SemVer& running) { return compare_semver(feed.version, running) > 0; }

}  // namespace veltrane::updater
