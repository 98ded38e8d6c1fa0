#pragma once

#include "credentials.h"

namespace veltrane::gtk {

// The credential store of the desktop session (the Secret Service, e.g. GNOME Keyring).
class SecretServiceStore final : public CredentialStore {
 public:
  void get(const std::string& service, const std::string& account, Found done) override;
  void set(const std::string& service, const std::string& account, const std::string& label, const std::string& secret,
           Done done) override;
  void remove(const std::string& service, const std::string& account, Done done) override;
};

}  // namespace veltrane::gtk
