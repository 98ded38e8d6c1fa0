// The command bridge's messages: what the page's relay sends the host, and the host's reply.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "dispatcher.h"

namespace veltrane {

struct BridgeCall {
  std::string command;
  Json args;
};

// Reads one message of the relay. Accepted only with this launch's `token` and when the
// relay vouches that it runs in the top frame of a page of `app_origin`; anything else is a
// refusal text.
std::variant<BridgeCall, std::string> read_bridge_message(std::string_view text, std::string_view token,
                                                          std::string_view app_origin);

// The JSON text of a successful outcome, or a refusal when it cannot be sent (a value holding
// invalid UTF-8, read from a keyring entry or a file, say).
std::variant<std::string, std::string> reply_json(const CommandOutcome& outcome);

}  // namespace veltrane
