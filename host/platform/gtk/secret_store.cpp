/*
 * Keeps passwords in the desktop Secret Service through libsecret's asynchronous password calls,
 * keyed by a schema with two string attributes, service and account. Each method moves its
 * completion callback to the heap and passes the raw pointer to libsecret as user data. The
 * completion lambda takes that pointer back into a unique_ptr, so the callback is freed once it
 * has run. Failures reach the callback as a message string, and a missing password arrives with
 * neither a value nor an error.
 */
#include "gtk/secret_store.h"

#include <libsecret/secret.h>

#include <memory>

namespace veltrane::gtk {
namespace {

// A function-local static, so libsecret gets a pointer that stays valid for the whole program. The
// attribute list ends with an entry whose name is null.
const SecretSchema* schema() {
  static const SecretSchema kSchema = {"com.veltrane.desktop.Password",
                                       SECRET_SCHEMA_NONE,
                                       {
                                           {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                           {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                           {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       },
                                       0,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr};
  return &kSchema;
}

// The message is copied before the GError is freed, so the returned string never refers to freed
// memory.
std::string take_error(GError* error) {
  std::string message = error->message;
  g_error_free(error);
  return message;
}

// Hands a callback to GLib and takes it back in the completion handler.
template <typename Callback>
gpointer hand_over(Callback done) {
  return std::make_unique<Callback>(std::move(done)).release();
}
template <typename Callback>
std::unique_ptr<Callback> take_back(gpointer data) {
  // Each pointer from hand_over must reach take_back exactly once, in the completion handler.
  // Missing it leaks the callback; calling it twice frees the callback twice.
  return std::unique_ptr<Callback>(static_cast<Callback*>(data));
}

}  // namespace

void SecretServiceStore::get(const std::string& service, const std::string& account, Found done) {
  // The attribute name/value pairs after the user data end with nullptr.
  secret_password_lookup(
      schema(), nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        auto callback = take_back<Found>(data);
        GError* error = nullptr;
        gchar* secret = secret_password_lookup_finish(result, &error);
        // An error is checked first. A null secret with no error means nothing is stored for this
        // service and account.
        if (error != nullptr) return (*callback)(std::nullopt, take_error(error));
        if (secret == nullptr) return (*callback)(std::nullopt, std::nullopt);
        // The secret is copied into a std::string before libsecret's buffer is released with its
        // own free function.
        std::string value = secret;
        secret_password_free(secret);
        (*callback)(std::move(value), std::nullopt);
      },
      hand_over(std::move(done)), "service", service.c_str(), "account", account.c_str(), nullptr);
}

void SecretServiceStore::set(const std::string& service, const std::string& account, const std::string& label,
                             const std::string& secret, Done done) {
  // Stores into the default collection under `label`. An item with the same service and account
  // attributes is replaced rather than duplicated.
  secret_password_store(
      schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        auto callback = take_back<Done>(data);
        GError* error = nullptr;
        if (!secret_password_store_finish(result, &error)) return (*callback)(take_error(error));
        (*callback)(std::nullopt);
      },
      hand_over(std::move(done)), "service", service.c_str(), "account", account.c_str(), nullptr);
}

void SecretServiceStore::remove(const std::string& service, const std::string& account, Done done) {
  secret_password_clear(
      schema(), nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        auto callback = take_back<Done>(data);
        GError* error = nullptr;
        secret_password_clear_finish(result, &error);  // false with no error: nothing was stored
        if (error != nullptr) return (*callback)(take_error(error));
        (*callback)(std::nullopt);
      },
      hand_over(std::move(done)), "service", service.c_str(), "account", account.c_str(), nullptr);
}

}  // namespace veltrane::gtk
