// Any text offered as the updater's public key is either parsed or refused with UpdateError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "minisign.h"
#include "update_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    veltrane::updater::parse_public_key({reinterpret_cast<const char*>(data), size});
  } catch (const veltrane::updater::UpdateError&) {
  }
  return 0;
}
