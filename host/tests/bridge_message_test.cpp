/*
 * Checks that read_bridge_message accepts a command only when the token matches exactly and the
 * frame record says top-level with exactly the app origin, and that reply_json and valid_utf8 turn
 * text that is not UTF-8 into a rejection or a replacement character instead of an exception. Each
 * message is built by message(), so only the field a case varies differs from an accepted message.
 */
#include "bridge_message.h"
#include "utf8.h"

#include <gtest/gtest.h>

namespace veltrane {
namespace {

constexpr const char* kToken = "0123456789abcdef";
constexpr const char* kApp = "app://localhost";

// Builds the accepted shape of token, frame record, command and args, so a refusal in a case can
// only come from the one field that case changes.
Json message(Json frame, std::string token = kToken) {
  return {{"token", std::move(token)}, {"frame", std::move(frame)}, {"command", "greet"}, {"args", {{"name", "Ada"}}}};
}

TEST(BridgeMessage, AcceptsTheRelayOfTheAppsTopFrame) {
  auto read = read_bridge_message(message({{"top", true}, {"origin", kApp}}).dump(), kToken, kApp);
  ASSERT_TRUE(std::holds_alternative<BridgeCall>(read)) << std::get<std::string>(read);
  EXPECT_EQ(std::get<BridgeCall>(read).command, "greet");
  EXPECT_EQ(std::get<BridgeCall>(read).args, (Json{{"name", "Ada"}}));
}

TEST(BridgeMessage, RefusesOtherFramesEvenWithTheRightToken) {
  struct Case {
    const char* label;
    std::string text;
    const char* error;
  };
  // Every frame problem, including a missing frame or a field of the wrong type, gives this same
  // text. Token, command and parse problems give the generic malformed text, as the case list
  // below shows.
  const std::string from_frame = "command greet not allowed from this frame";
  const std::vector<Case> cases = {
      {"subframe of the app", message({{"top", false}, {"origin", kApp}}).dump(), from_frame.c_str()},
      {"foreign top frame", message({{"top", true}, {"origin", "http://127.0.0.1:9"}}).dump(), from_frame.c_str()},
      {"look-alike origin", message({{"top", true}, {"origin", "app://localhost.evil"}}).dump(), from_frame.c_str()},
      {"top as a string", message({{"top", "true"}, {"origin", kApp}}).dump(), from_frame.c_str()},
      {"origin as a list", message({{"top", true}, {"origin", Json::array({kApp})}}).dump(), from_frame.c_str()},
      {"no frame", Json{{"token", kToken}, {"command", "greet"}}.dump(), from_frame.c_str()},
      {"frame not an object", message("top").dump(), from_frame.c_str()},
      {"wrong token", message({{"top", true}, {"origin", kApp}}, "0123456789abcdeX").dump(),
       "malformed command message"},
      {"shorter token", message({{"top", true}, {"origin", kApp}}, "0123").dump(), "malformed command message"},
      {"token as a number", Json{{"token", 1}, {"command", "greet"}}.dump(), "malformed command message"},
      {"no command", Json{{"token", kToken}, {"frame", {{"top", true}, {"origin", kApp}}}}.dump(),
       "malformed command message"},
      {"not JSON", "{token", "malformed command message"},
      {"not an object", "[1]", "malformed command message"},
  };
  for (const Case& c : cases) {
    auto read = read_bridge_message(c.text, kToken, kApp);
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << c.label;
    EXPECT_EQ(std::get<std::string>(read), c.error) << c.label;
  }
}

TEST(BridgeMessage, AReplyThatCannotBeSerialisedBecomesARejection) {
  const std::string broken = "mật\xff\xfekhẩu";  // bytes of a keyring entry that are not UTF-8
  auto reply = reply_json(CommandOutcome::success(Json(broken)));
  // Index 1 of the returned variant holds the rejection text and index 0 the serialised JSON.
  ASSERT_EQ(reply.index(), 1u);
  EXPECT_EQ(std::get<1>(reply), "the result cannot be sent: it is not valid UTF-8 text");

  // The bad bytes sit in an array inside an object, so the check must reach nested values and not
  // only a top-level string.
  auto nested = reply_json(CommandOutcome::success(Json{{"entries", Json::array({"ok", broken})}}));
  EXPECT_EQ(nested.index(), 1u);

  auto fine = reply_json(CommandOutcome::success(Json{{"key", "giá trị"}}));
  ASSERT_EQ(fine.index(), 0u);
  EXPECT_EQ(std::get<0>(fine), R"({"key":"giá trị"})");
}

TEST(BridgeMessage, RejectionTextsAreAlwaysValidUtf8) {
  EXPECT_EQ(valid_utf8("store: cannot read a.json"), "store: cannot read a.json");
  EXPECT_EQ(valid_utf8("lỗi \xff"), "lỗi \xef\xbf\xbd");  // U+FFFD in place of the stray byte
  // A lone lead byte with nothing after it must also be repaired, so the result can be serialised
  // without an exception.
  EXPECT_NO_THROW(Json(valid_utf8("\xc3")).dump());
}

}  // namespace
}  // namespace veltrane
