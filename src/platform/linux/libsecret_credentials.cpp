#include "platform/linux/libsecret_credentials.h"

#include <libsecret/secret.h>

namespace quorix {
namespace {

// One item, found by the application's identifier and the credential's name.
const SecretSchema* token_schema() {
  static const SecretSchema schema = {"com.quorixos.desktop.Credential",
                                      SECRET_SCHEMA_NONE,
                                      {
                                          {"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {"credential", SECRET_SCHEMA_ATTRIBUTE_STRING},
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
  return &schema;
}

constexpr const char* kApplication = "com.quorixos.desktop";  // the schema above names it too
constexpr const char* kCredential = "auth_token";

Error error_of(const GError* error, const char* fallback) { return Error{error ? error->message : fallback}; }

}  // namespace

Result<std::optional<std::string>> LibsecretCredentials::read_token() {
  g_autoptr(GError) error = nullptr;
  gchar* secret = secret_password_lookup_sync(token_schema(), nullptr, &error, "application", kApplication,
                                              "credential", kCredential, nullptr);
  if (error) return error_of(error, "credential store unavailable");
  if (!secret) return std::optional<std::string>();
  std::string token(secret);
  secret_password_free(secret);  // wipes the secret's memory
  return std::optional<std::string>(std::move(token));
}

Status LibsecretCredentials::write_token(const std::string& token) {
  g_autoptr(GError) error = nullptr;
  gboolean stored = secret_password_store_sync(token_schema(), SECRET_COLLECTION_DEFAULT,
                                               "Quorix Desktop sign-in token", token.c_str(), nullptr, &error,
                                               "application", kApplication, "credential", kCredential, nullptr);
  if (!stored || error) return error_of(error, "the credential store did not keep the token");
  return ok_status();
}

Status LibsecretCredentials::remove_token() {
  g_autoptr(GError) error = nullptr;
  secret_password_clear_sync(token_schema(), nullptr, &error, "application", kApplication, "credential", kCredential,
                             nullptr);
  if (error) return error_of(error, "credential store unavailable");
  return ok_status();
}

}  // namespace quorix
