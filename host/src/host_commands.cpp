/*
 * Registers the host's own synchronous commands, greet and set_capture_protection, on the
 * dispatcher.
 */
#include "host_commands.h"

#include "capture_protection.h"

namespace veltrane {

std::string greeting_for(const std::string& name) {
  return "Hello, " + name + "! You have been greeted by the Veltrane desktop host.";
}

void register_host_commands(Dispatcher& dispatcher) {
  dispatcher.add_sync("greet", {{"name", ArgType::String}}, [](const CallContext&, const Json& args) {
    return CommandOutcome::success(greeting_for(args.at("name").get<std::string>()));
  });
  dispatcher.add_sync("set_capture_protection", {{"enabled", ArgType::Boolean}},
                      [](const CallContext& caller, const Json& args) {
                        // The caller's window pointer may be null, so the command fails instead of
                        // dereferencing it. Otherwise, any error text from the protection helper
                        // becomes the failure.
                        if (caller.window == nullptr) return CommandOutcome::failure("the calling window is unknown");
                        auto error = capture_protection::set(*caller.window, args.at("enabled").get<bool>());
                        return error ? CommandOutcome::failure(*error) : CommandOutcome::success();
                      });
}

}  // namespace veltrane
