/*
 * Keeps a name-to-command table and gates every call. dispatch first checks that the caller is the
 * allowed window showing a page of the allowed origin. It then checks that the command exists, and
 * then each declared argument's presence and type, before running the handler with the reply.
 * Every refusal answers through the same reply and returns before the handler, so a handler may
 * rely on its required arguments being present and typed.
 */
#include "dispatcher.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "url.h"

namespace veltrane {
namespace {

const char* type_name(ArgType type) {
  switch (type) {
    case ArgType::String:
      return "a string";
    case ArgType::Boolean:
      return "a boolean";
    case ArgType::Number:
      return "a number";
    case ArgType::Integer:
      return "an integer";
    case ArgType::Object:
      return "an object";
    case ArgType::Array:
      return "an array";
    case ArgType::Any:
      return "a value";
  }
  return "a value";
}

bool has_type(const Json& value, ArgType type) {
  switch (type) {
    case ArgType::String:
      return value.is_string();
    case ArgType::Boolean:
      return value.is_boolean();
    case ArgType::Number:
      return value.is_number();
    case ArgType::Integer:
      // Handlers read integers as int: anything a conversion could not hold exactly is refused.
      if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max();
      if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        return n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max();
      }
      // A float passes only when it is whole and in range, so 3.0 is accepted and 3.5, NaN or 1e10
      // are not.
      if (value.is_number_float()) {
        const double d = value.get<double>();
        return std::isfinite(d) && std::trunc(d) == d && d >= std::numeric_limits<std::int32_t>::min() &&
               d <= std::numeric_limits<std::int32_t>::max();
      }
      return false;
    case ArgType::Object:
      return value.is_object();
    case ArgType::Array:
      return value.is_array();
    case ArgType::Any:
      return true;
  }
  return false;
}

std::string invalid_arg(std::string_view command, const ArgSpec& spec, std::string_view why) {
  return "invalid args `" + spec.name + "` for command `" + std::string(command) + "`: " + std::string(why);
}

}  // namespace

Dispatcher::Dispatcher(std::string allowed_window, std::string allowed_origin)
    : allowed_window_(std::move(allowed_window)), allowed_origin_(std::move(allowed_origin)) {}

void Dispatcher::add(std::string name, std::vector<ArgSpec> args, AsyncHandler handler) {
  // Adding a name that already exists replaces its command.
  commands_[std::move(name)] = Command{std::move(args), std::move(handler)};
}

void Dispatcher::add_sync(std::string name, std::vector<ArgSpec> args, SyncHandler handler) {
  add(std::move(name), std::move(args),
      [handler = std::move(handler)](const CallContext& caller, const Json& a, Reply reply) {
        reply(handler(caller, a));
      });
}

void Dispatcher::dispatch(const CallContext& caller, std::string_view command, const Json& args, Reply reply) const {
  // This check runs before the command is looked up, so a foreign page gets the same refusal
  // whether or not a command exists.
  if (caller.window_label != allowed_window_ || origin_of(caller.page_url) != allowed_origin_) {
    reply(CommandOutcome::failure("command " + std::string(command) + " not allowed from this page"));
    return;
  }
  auto it = commands_.find(command);
  if (it == commands_.end()) {
    reply(CommandOutcome::failure("command " + std::string(command) + " not found"));
    return;
  }
  if (!args.is_null() && !args.is_object()) {
    reply(CommandOutcome::failure("invalid args for command `" + std::string(command) +
                                  "`: expected an object of named arguments"));
    return;
  }
  const Json no_args = Json::object();
  // Null args count as an empty object, so a command with only optional arguments can be called
  // without any.
  const Json& given = args.is_null() ? no_args : args;
  for (const ArgSpec& spec : it->second.args) {
    auto value = given.find(spec.name);
    // A null for a non-nullable argument is treated as absent: it is refused when required and
    // skipped when optional. For example, {"name": null} sent to greet fails as a missing
    // argument.
    if (value == given.end() || (value->is_null() && !spec.nullable)) {
      if (spec.required) {
        reply(CommandOutcome::failure(invalid_arg(command, spec, "missing required argument")));
        return;
      }
      continue;
    }
    // A null that the spec allows is accepted without a type check.
    if (value->is_null()) continue;
    if (!has_type(*value, spec.type)) {
      reply(CommandOutcome::failure(invalid_arg(command, spec, std::string("expected ") + type_name(spec.type))));
      return;
    }
  }
  // Arguments not named in the spec are passed through unchecked.
  it->second.handler(caller, given, std::move(reply));
}

}  // namespace veltrane
