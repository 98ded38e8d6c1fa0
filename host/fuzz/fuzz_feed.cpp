// Any document served as the update feed is parsed or refused with UpdateError, and a parsed
// feed answers the updater's questions without fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "feed.h"
#include "update_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  veltrane::updater::is_rfc3339_date_time(text);
  try {
    const auto feed = veltrane::updater::parse_feed(text);
    veltrane::updater::is_newer(feed, veltrane::SemVer{0, 1, 0, ""});
    veltrane::updater::package_for(feed, veltrane::updater::kLinuxX86_64);
  } catch (const veltrane::updater::UpdateError&) {
  }
  return 0;
}
