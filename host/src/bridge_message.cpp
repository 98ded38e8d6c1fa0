/*
 * Checks a command message from the page before it can run, and turns a command's result into JSON
 * text. read_bridge_message accepts only a JSON object whose token matches and whose frame marks
 * it as the top frame of the app origin. Any other input yields an error string instead of a
 * BridgeCall.
 */
#include "bridge_message.h"

namespace veltrane {
namespace {

constexpr const char* kMalformed = "malformed command message";

// Compares without stopping at the first difference, so timing does not tell how much matched.
bool same_secret(std::string_view a, std::string_view b) {
  // ORs together the XOR of every byte pair, so the loop always runs the full length, and the
  // result is zero only when every byte matches.
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    difference |= static_cast<unsigned char>(static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]));
  }
  return difference == 0;
}

}  // namespace

std::variant<BridgeCall, std::string> read_bridge_message(std::string_view text, std::string_view token,
                                                          std::string_view app_origin) {
  using Result = std::variant<BridgeCall, std::string>;
  auto parsed = Json::parse(text, nullptr, false);
  // With exceptions turned off, text that is not JSON parses to a discarded value instead of
  // throwing.
  if (parsed.is_discarded() || !parsed.is_object()) return Result(std::in_place_index<1>, kMalformed);
  auto given = parsed.find("token");
  auto command = parsed.find("command");
  auto frame = parsed.find("frame");
  if (given == parsed.end() || !given->is_string() || command == parsed.end() || !command->is_string() ||
      !same_secret(given->get_ref<const std::string&>(), token)) {
    return Result(std::in_place_index<1>, kMalformed);
  }
  const Json no_frame = Json::object();
  // A missing or non-object frame is read as an empty object, so both checks below fail and the
  // command is refused.
  const Json& from = frame != parsed.end() && frame->is_object() ? *frame : no_frame;
  const auto top = from.find("top");
  const auto origin = from.find("origin");
  const bool top_frame = top != from.end() && *top == true;
  // The origin must be a string equal to app_origin exactly; a missing top counts as not the top
  // frame.
  const bool app_page =
      origin != from.end() && origin->is_string() && origin->get_ref<const std::string&>() == app_origin;
  if (!top_frame || !app_page) {
    return Result(std::in_place_index<1>, "command " + command->get<std::string>() + " not allowed from this frame");
  }
  auto args = parsed.find("args");
  // Missing args become JSON null.
  return BridgeCall{command->get<std::string>(), args == parsed.end() ? Json(nullptr) : *args};
}

std::variant<std::string, std::string> reply_json(const CommandOutcome& outcome) {
  using Result = std::variant<std::string, std::string>;
  try {
    // Both alternatives are strings, so the index chooses the meaning: 0 is the JSON text, 1 the
    // error. By default, dump throws on strings that are not valid UTF-8.
    return Result(std::in_place_index<0>, outcome.value.dump());
  } catch (const Json::exception&) {
    return Result(std::in_place_index<1>, "the result cannot be sent: it is not valid UTF-8 text");
  }
}

}  // namespace veltrane
