/*
 * Exercises the Dispatcher through its dispatch callback. The fixture registers the host commands
 * plus a test-only probe command whose handler only counts runs, so a test can show a refused call
 * never reached its handler. The call helper also checks that each dispatch answers exactly once.
 * Parameterised suites cover argument kinds and integer ranges, the caller's window label and page
 * origin, and capture protection on a window that is not an AppKit window.
 */
#include <gtest/gtest.h>

#include "dispatcher.h"
#include "host_commands.h"

namespace veltrane {
namespace {

// A NativeWindow whose handle is fixed at construction: either a handle record or an error text
// returned in its place.
class FakeWindow final : public NativeWindow {
 public:
  explicit FakeWindow(std::variant<NativeHandle, std::string> handle) : handle_(std::move(handle)) {}
  std::string label() const override { return "main"; }
  std::variant<NativeHandle, std::string> native_handle() const override { return handle_; }

 private:
  std::variant<NativeHandle, std::string> handle_;
};

class DispatcherTest : public ::testing::Test {
 protected:
  DispatcherTest() : dispatcher_("main", "app://localhost") {
    register_host_commands(dispatcher_);
    // probe declares three required arguments and three optional ones (the false third field), so
    // every kind check can be triggered by one wrong value while the rest stay valid.
    dispatcher_.add_sync("probe",
                         {{"text", ArgType::String},
                          {"flag", ArgType::Boolean},
                          {"count", ArgType::Integer},
                          {"ratio", ArgType::Number, false},
                          {"options", ArgType::Object, false},
                          {"list", ArgType::Array, false}},
                         [this](const CallContext&, const Json&) {
                           ++probe_runs_;
                           return CommandOutcome::success("ran");
                         });
  }

  CommandOutcome call(const std::string& command, const Json& args, CallContext caller) {
    std::optional<CommandOutcome> outcome;
    int replies = 0;
    dispatcher_.dispatch(caller, command, args, [&](CommandOutcome o) {
      ++replies;
      outcome = std::move(o);
    });
    // A dispatch that replies twice or never fails on its own; the value_or default keeps the test
    // running to report further checks.
    EXPECT_EQ(replies, 1) << "every call is answered exactly once";
    return outcome.value_or(CommandOutcome::failure("no reply"));
  }
  CommandOutcome call(const std::string& command, const Json& args) { return call(command, args, app_caller()); }

  // The default caller is the main window on a page under the app origin, holding a GTK window
  // handle, which the capture-protection test relies on for its AppKit refusal.
  CallContext app_caller() { return {"main", "app://localhost/learn/1", &gtk_window_}; }

  Dispatcher dispatcher_;
  FakeWindow gtk_window_{NativeHandle{NativeHandle::Kind::GtkWindow, nullptr}};
  int probe_runs_ = 0;
};

TEST_F(DispatcherTest, GreetsByName) {
  auto outcome = call("greet", {{"name", "Ada"}});
  ASSERT_TRUE(outcome.ok) << outcome.error;
  const auto text = outcome.value.get<std::string>();
  EXPECT_NE(text.find("Ada"), std::string::npos);
  EXPECT_EQ(text, greeting_for("Ada"));
  EXPECT_NE(text, greeting_for("Grace"));
}

TEST_F(DispatcherTest, RefusesUnknownCommands) {
  // A near-miss, a plugin name with nothing registered under it, an empty name and a plugin prefix
  // with an empty command all give the same not-found text with the name echoed back.
  for (const char* name : {"greeet", "plugin:fs|read", "", "plugin:store|"}) {
    auto outcome = call(name, Json::object());
    EXPECT_FALSE(outcome.ok) << name;
    EXPECT_EQ(outcome.error, "command " + std::string(name) + " not found");
  }
}

struct BadArgs {
  const char* label;
  Json args;
  const char* error;
};

class DispatcherArgs : public DispatcherTest, public ::testing::WithParamInterface<BadArgs> {};

TEST_P(DispatcherArgs, RefusesBeforeTheCommandRuns) {
  auto outcome = call("probe", GetParam().args);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.error, GetParam().error);
  EXPECT_EQ(probe_runs_, 0);
}

// Arguments that pass every check; with() and without() change one key of a copy, so each bad case
// fails on that key alone.
const Json kGood = {{"text", "x"}, {"flag", true}, {"count", 3}};
Json with(const char* key, Json value) {
  Json j = kGood;
  j[key] = std::move(value);
  return j;
}
Json without(const char* key) {
  Json j = kGood;
  j.erase(key);
  return j;
}

// An integer must be whole and within the 32-bit signed range: 2147483648 is one past the top and
// -2147483649 one below the bottom, and doubles count only when whole and in range, so 2.5, -0.5,
// 1e300 and 4294967296.0 are refused. A null for a required key counts as missing. The lambda
// names each instance by its label.
INSTANTIATE_TEST_SUITE_P(
    Cases, DispatcherArgs,
    ::testing::Values(
        BadArgs{"number_for_string", with("text", 5), "invalid args `text` for command `probe`: expected a string"},
        BadArgs{"string_for_boolean", with("flag", "true"),
                "invalid args `flag` for command `probe`: expected a boolean"},
        BadArgs{"fraction_for_integer", with("count", 2.5),
                "invalid args `count` for command `probe`: expected an integer"},
        BadArgs{"integer_above_int32", with("count", 2147483648LL),
                "invalid args `count` for command `probe`: expected an integer"},
        BadArgs{"integer_below_int32", with("count", -2147483649LL),
                "invalid args `count` for command `probe`: expected an integer"},
        BadArgs{"unsigned_beyond_int64", with("count", 18446744073709551615ULL),
                "invalid args `count` for command `probe`: expected an integer"},
        BadArgs{"huge_double", with("count", 1e300), "invalid args `count` for command `probe`: expected an integer"},
        BadArgs{"double_above_int32", with("count", 4294967296.0),
                "invalid args `count` for command `probe`: expected an integer"},
        BadArgs{"negative_fraction", with("count", -0.5),
                "invalid args `count` for command `probe`: expected an integer"},
        BadArgs{"string_for_number", with("ratio", "1"), "invalid args `ratio` for command `probe`: expected a number"},
        BadArgs{"array_for_object", with("options", Json::array()),
                "invalid args `options` for command `probe`: expected an object"},
        BadArgs{"object_for_array", with("list", Json::object()),
                "invalid args `list` for command `probe`: expected an array"},
        BadArgs{"missing", without("count"), "invalid args `count` for command `probe`: missing required argument"},
        BadArgs{"null_required", with("text", nullptr),
                "invalid args `text` for command `probe`: missing required argument"},
        BadArgs{"args_not_object", Json::array({1, 2}),
                "invalid args for command `probe`: expected an object of named arguments"}),
    [](const auto& param_info) { return std::string(param_info.param.label); });

TEST_F(DispatcherTest, AcceptsWellTypedArguments) {
  Json args = kGood;
  args["ratio"] = 0.5;
  args["count"] = 4.0;  // JavaScript numbers arrive as doubles
  // Keys the command did not declare are ignored rather than refused.
  args["unknown_extra"] = "ignored";
  auto outcome = call("probe", args);
  EXPECT_TRUE(outcome.ok) << outcome.error;
  EXPECT_EQ(probe_runs_, 1);
}

TEST_F(DispatcherTest, AcceptsIntegersAtTheEdgesOfTheRange) {
  // The exact limits pass both as integers and as whole doubles, plus an unsigned zero, so all
  // five calls reach the handler.
  for (const Json& count : {Json(2147483647), Json(-2147483648LL), Json(2147483647.0), Json(-2147483648.0), Json(0u)}) {
    EXPECT_TRUE(call("probe", with("count", count)).ok) << count.dump();
  }
  EXPECT_EQ(probe_runs_, 5);
}

TEST_F(DispatcherTest, GreetWithAWrongTypeNamesCommandAndArgument) {
  auto outcome = call("greet", {{"name", 42}});
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.error, "invalid args `name` for command `greet`: expected a string");
}

struct Caller {
  const char* label;
  const char* window;
  const char* page;
};

class DispatcherCallers : public DispatcherTest, public ::testing::WithParamInterface<Caller> {};

TEST_P(DispatcherCallers, OnlyTheMainWindowOnTheAppOriginMayCall) {
  // No window handle is given, so the refusal has to come from the window label or the page origin
  // alone.
  CallContext caller{GetParam().window, GetParam().page, nullptr};
  auto outcome = call("greet", {{"name", "Ada"}}, caller);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.error, "command greet not allowed from this page");
}

INSTANTIATE_TEST_SUITE_P(Cases, DispatcherCallers,
                         ::testing::Values(Caller{"foreign_origin", "main", "https://evil.example/index.html"},
                                           Caller{"lookalike_host", "main", "app://localhost.evil.example/"},
                                           Caller{"other_scheme", "main", "http://localhost/index.html"},
                                           Caller{"userinfo_trick", "main", "app://localhost@evil.example/"},
                                           Caller{"other_window", "second", "app://localhost/index.html"},
                                           Caller{"blank_page", "main", "about:blank"}, Caller{"no_page", "main", ""}),
                         [](const auto& param_info) { return std::string(param_info.param.label); });

// With the default GTK handle both enabling and disabling are refused, as the command acts only on
// AppKit windows.
TEST_F(DispatcherTest, CaptureProtectionIsRefusedOutsideAppKit) {
  for (bool enabled : {true, false}) {
    auto outcome = call("set_capture_protection", {{"enabled", enabled}});
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, "window is not an AppKit window");
  }
  // When the window cannot give a handle, its own error text becomes the command's error.
  FakeWindow no_handle{std::string("window handle unavailable")};
  CallContext caller{"main", "app://localhost/", &no_handle};
  auto outcome = call("set_capture_protection", {{"enabled", true}}, caller);
  EXPECT_EQ(outcome.error, "window handle unavailable");
  // Argument checks still come first: a string for enabled gives the usual invalid-args text.
  EXPECT_EQ(call("set_capture_protection", {{"enabled", "yes"}}).error,
            "invalid args `enabled` for command `set_capture_protection`: expected a boolean");
}

}  // namespace
}  // namespace veltrane
