/*
 * Registers the three credential commands on the dispatcher. Each one checks that the service is
 * the application's own and normalises the account before handing the request to the
 * CredentialStore. Replies are sent from the store's callbacks, so the commands answer
 * asynchronously. checked_account sends refusals itself and returns nothing, and finish turns the
 * store's optional error into an outcome.
 */
#include "credentials.h"

#include <algorithm>
#include <cctype>

namespace veltrane {

std::string normalize_account(const std::string& account) {
  auto begin = std::find_if_not(account.begin(), account.end(), [](unsigned char c) { return std::isspace(c); });
  // base() turns the reverse iterator into the position just after the last non-space character.
  // For an all-space string it lands at the string's start, before `begin`, which is why the
  // comparison below is needed.
  auto end = std::find_if_not(account.rbegin(), account.rend(), [](unsigned char c) { return std::isspace(c); }).base();
  std::string out = begin < end ? std::string(begin, end) : std::string();
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

void register_credential_commands(Dispatcher& dispatcher, CredentialStore& store, const std::string& own_service) {
  const std::vector<ArgSpec> key_args{{"service", ArgType::String}, {"account", ArgType::String}};

  // Checks the key and gives the normalised account, or answers the call with the refusal.
  auto checked_account = [own_service](const Json& args, const Reply& reply) -> std::optional<std::string> {
    // Both arguments are declared as required strings, so the dispatcher has already checked them
    // and at and get find the expected types.
    if (args.at("service").get<std::string>() != own_service) {
      reply(CommandOutcome::failure("credentials: only the service " + own_service + " is available"));
      return std::nullopt;
    }
    auto account = normalize_account(args.at("account").get<std::string>());
    if (account.empty()) {
      reply(CommandOutcome::failure("credentials: the account is empty"));
      return std::nullopt;
    }
    return account;
  };
  // Builds a Done callback that owns the reply, so set and delete answer null on success or a
  // prefixed error text.
  auto finish = [](Reply reply) {
    return [reply = std::move(reply)](std::optional<std::string> error) {
      reply(error ? CommandOutcome::failure("credentials: " + *error) : CommandOutcome::success());
    };
  };

  dispatcher.add("plugin:credentials|get", key_args,
                 [&store, own_service, checked_account](const CallContext&, const Json& args, Reply reply) {
                   auto account = checked_account(args, reply);
                   if (!account) return;
                   store.get(own_service, *account,
                             [reply](std::optional<std::string> secret, std::optional<std::string> error) {
                               // An error wins over any secret; a missing entry with no error
                               // answers null.
                               if (error) return reply(CommandOutcome::failure("credentials: " + *error));
                               reply(CommandOutcome::success(secret ? Json(*secret) : Json(nullptr)));
                             });
                 });

  auto set_args = key_args;
  set_args.push_back({"secret", ArgType::String});
  dispatcher.add("plugin:credentials|set", set_args,
                 [&store, own_service, checked_account, finish](const CallContext&, const Json& args, Reply reply) {
                   auto account = checked_account(args, reply);
                   if (!account) return;
                   // The label stored with the secret is built from the normalised account.
                   store.set(own_service, *account, "Veltrane: " + *account, args.at("secret").get<std::string>(),
                             finish(std::move(reply)));
                 });

  dispatcher.add("plugin:credentials|delete", key_args,
                 [&store, own_service, checked_account, finish](const CallContext&, const Json& args, Reply reply) {
                   auto account = checked_account(args, reply);
                   if (!account) return;
                   store.remove(own_service, *account, finish(std::move(reply)));
                 });
}

}  // namespace veltrane
