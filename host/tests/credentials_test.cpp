// The credential commands against the desktop session's real Secret Service (run by CTest
// inside a private D-Bus session with an unlocked GNOME Keyring).
#include <glib.h>
#include <gtest/gtest.h>

#include "credentials.h"
#include "gtk/secret_store.h"

namespace veltrane {
namespace {

constexpr const char* kService = "com.veltrane.desktop";

// Registers the credential commands on a fresh dispatcher backed by the session's Secret Service
// store. store_ is declared before dispatcher_, so it is built first and destroyed last.
class CredentialsTest : public ::testing::Test {
 protected:
  CredentialsTest() : dispatcher_("main", "app://localhost") {
    register_credential_commands(dispatcher_, store_, kService);
  }

  // Runs one command and the main loop until it is answered.
  CommandOutcome call(const std::string& command, const Json& args) {
    std::optional<CommandOutcome> outcome;
    dispatcher_.dispatch({"main", "app://localhost/", nullptr}, "plugin:credentials|" + command, args,
                         [&](CommandOutcome o) { outcome = std::move(o); });
    // Answers come back through the GLib main loop, so the loop is iterated until the callback
    // fires, with the 20-second deadline checked after each iteration; no answer becomes the
    // failure "no answer" instead of a hang.
    const gint64 deadline = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
    while (!outcome && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, TRUE);
    return outcome.value_or(CommandOutcome::failure("no answer"));
  }
  // For commands that must succeed: a failure is recorded with its error text, but the test goes
  // on with whatever value came back.
  Json ok(const std::string& command, const Json& args) {
    auto outcome = call(command, args);
    EXPECT_TRUE(outcome.ok) << command << ": " << outcome.error;
    return outcome.value;
  }

  gtk::SecretServiceStore store_;
  Dispatcher dispatcher_;
};

TEST_F(CredentialsTest, StoresFindsAndForgetsAPassword) {
  const Json key = {{"service", kService}, {"account", "hoa.nguyen@example.vn"}};
  // A get for an account with no entry answers JSON null, not an error.
  EXPECT_EQ(ok("get", key), nullptr);

  Json with_secret = key;
  with_secret["secret"] = "Mật khẩu 123!";
  ok("set", with_secret);
  EXPECT_EQ(ok("get", key), "Mật khẩu 123!");

  with_secret["secret"] = "replaced";
  ok("set", with_secret);
  EXPECT_EQ(ok("get", key), "replaced") << "one entry per account, replaced in place";

  ok("delete", key);
  EXPECT_EQ(ok("get", key), nullptr);
  // Deleting an entry that is already gone still succeeds.
  ok("delete", key);  // forgetting twice is fine
}

TEST_F(CredentialsTest, AccountsAreTrimmedAndCaseInsensitive) {
  // Surrounding spaces and letter case are dropped before the account is used, so all three
  // spellings below reach the same entry.
  ok("set", {{"service", kService}, {"account", "  Minh.Tran@Example.VN "}, {"secret", "pw"}});
  EXPECT_EQ(ok("get", {{"service", kService}, {"account", "minh.tran@example.vn"}}), "pw");
  ok("delete", {{"service", kService}, {"account", "MINH.TRAN@EXAMPLE.VN"}});
  EXPECT_EQ(ok("get", {{"service", kService}, {"account", "minh.tran@example.vn"}}), nullptr);
}

TEST_F(CredentialsTest, OtherServicesAndEmptyAccountsAreRefused) {
  auto foreign = call("get", {{"service", "org.gnome.Evolution"}, {"account", "a@b.c"}});
  EXPECT_FALSE(foreign.ok);
  EXPECT_EQ(foreign.error, "credentials: only the service com.veltrane.desktop is available");
  auto empty = call("set", {{"service", kService}, {"account", "   "}, {"secret", "x"}});
  EXPECT_FALSE(empty.ok);
  EXPECT_EQ(empty.error, "credentials: the account is empty");
  // A set without the secret field is refused.
  EXPECT_FALSE(call("set", {{"service", kService}, {"account", "a@b.c"}}).ok) << "secret is required";
}

TEST(NormalizeAccount, TrimsAndLowerCases) {
  EXPECT_EQ(normalize_account("  A.B@C.VN\t"), "a.b@c.vn");
  // An account of only whitespace normalises to empty, the case the set command refuses above.
  EXPECT_EQ(normalize_account(" \n "), "");
  EXPECT_EQ(normalize_account("x"), "x");
}

}  // namespace
}  // namespace veltrane
