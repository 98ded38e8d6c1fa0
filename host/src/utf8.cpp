#include "utf8.h"

#include <nlohmann/json.hpp>

namespace veltrane {

std::string valid_utf8(std::string_view text) {
  // Serialising with replacement turns invalid bytes into U+FFFD; parsing gives the text back.
  const auto quoted = nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return nlohmann::json::parse(quoted).get<std::string>();
}

}  // namespace veltrane
