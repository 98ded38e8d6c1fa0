// Remembered passwords in the operating system's protected credential store.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "dispatcher.h"

namespace veltrane {

// An asynchronous secret store keyed by service and account. Callbacks run on the main loop.
class CredentialStore {
 public:
  using Done = std::function<void(std::optional<std::string> error)>;
  using Found = std::function<void(std::optional<std::string> secret, std::optional<std::string> error)>;

  virtual ~CredentialStore() = default;
  virtual void get(const std::string& service, const std::string& account, Found done) = 0;
  virtual void set(const std::string& service, const std::string& account, const std::string& label,
                   const std::string& secret, Done done) = 0;
  virtual void remove(const std::string& service, const std::string& account, Done done) = 0;
};

// Adds plugin:credentials|get {service, account} → secret or null, |set {service, account,
// secret} → null and |delete {service, account} → null. Only the application's own service
// is reachable, and accounts (e-mail addresses) are trimmed and lower-cased.
void register_credential_commands(Dispatcher& dispatcher, CredentialStore& store, const std::string& own_service);

std::string normalize_account(const std::string& account);

}  // namespace veltrane
