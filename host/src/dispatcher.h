// The command bridge's dispatcher: checks the caller and the arguments, then runs a command.
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "native_window.h"

namespace veltrane {

using Json = nlohmann::ordered_json;  // keeps the order of object members

struct CommandOutcome {
  bool ok = true;
  Json value;         // the result when ok
  std::string error;  // the rejection text otherwise

  static CommandOutcome success(Json v = nullptr) { return {true, std::move(v), {}}; }
  static CommandOutcome failure(std::string message) { return {false, nullptr, std::move(message)}; }
};

// Answers a call exactly once; may be called later from the main loop.
using Reply = std::function<void(CommandOutcome)>;

// Who is calling: the window's label, the page it shows, and its native window.
struct CallContext {
  std::string window_label;
  std::string page_url;
  const NativeWindow* window = nullptr;
};

enum class ArgType { String, Boolean, Number, Integer, Object, Array, Any };

struct ArgSpec {
  std::string name;
  ArgType type;
  bool required = true;
  bool nullable = false;
};

using AsyncHandler = std::function<void(const CallContext&, const Json& args, Reply reply)>;
using SyncHandler = std::function<CommandOutcome(const CallContext&, const Json& args)>;

class Dispatcher {
 public:
  // Calls are accepted only from the window `allowed_window` showing a page of `allowed_origin`.
  Dispatcher(std::string allowed_window, std::string allowed_origin);

  void add(std::string name, std::vector<ArgSpec> args, AsyncHandler handler);
  void add_sync(std::string name, std::vector<ArgSpec> args, SyncHandler handler);

  // Refuses unknown commands, foreign callers and malformed arguments before any handler runs.
  void dispatch(const CallContext& caller, std::string_view command, const Json& args, Reply reply) const;

  bool knows(std::string_view command) const { return commands_.find(command) != commands_.end(); }

 private:
  struct Command {
    std::vector<ArgSpec> args;
    AsyncHandler handler;
  };
  std::string allowed_window_;
  std::string allowed_origin_;
  std::map<std::string, Command, std::less<>> commands_;
};

}  // namespace veltrane
