#pragma once

#include <string>

#include "dispatcher.h"

namespace veltrane {

std::string greeting_for(const std::string& name);

// Registers the host's own commands: greet and set_capture_protection.
void register_host_commands(Dispatcher& dispatcher);

}  // namespace veltrane
