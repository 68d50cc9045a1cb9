#include "platform/linux/libsecret_credentials.h"

#include <libsecret/secret.h>

#include <string>

#include "manifest/manifest.h"

namespace quorix {
namespace {

// One item, found by the application's identifier and the credential's name.
const SecretSchema* credential_schema() {
  static const std::string name = std::string(manifest::kIdentifier) + ".Credential";
  static const SecretSchema schema = {name.c_str(),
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

// The application attribute of every item: the program's identifier.
const char* application_id() {
  static const std::string id(manifest::kIdentifier);
  return id.c_str();
}

Error error_of(const GError* error, const char* fallback) { return Error{error ? error->message : fallback}; }

constexpr const char* kLocked = "the keyring is locked";

// Whether an item of this credential exists, locked or not. A lookup of a
// locked item answers nothing with no error, and a removal of one removes
// nothing with no error: only a search that includes locked items tells.
Result<bool> exists(const std::string& credential) {
  g_autoptr(GError) error = nullptr;
  GList* found = secret_password_search_sync(credential_schema(), SECRET_SEARCH_ALL, nullptr, &error, "application",
                                             application_id(), "credential", credential.c_str(), nullptr);
  const bool any = found != nullptr;
  g_list_free_full(found, g_object_unref);
  if (error) return error_of(error, "credential store unavailable");
  return any;
}

}  // namespace

Result<std::optional<std::string>> LibsecretCredentials::read(std::string_view name) {
  const std::string credential(name);
  g_autoptr(GError) error = nullptr;
  gchar* secret = secret_password_lookup_sync(credential_schema(), nullptr, &error, "application", application_id(),
                                              "credential", credential.c_str(), nullptr);
  if (error) return error_of(error, "credential store unavailable");
  if (!secret) {
    auto there = exists(credential);
    if (!there) return Error{there.error()};
    if (there.value()) return Error{kLocked};
    return std::optional<std::string>();
  }
  std::string value(secret);
  secret_password_free(secret);  // wipes the secret's memory
  return std::optional<std::string>(std::move(value));
}

Status LibsecretCredentials::write(std::string_view name, const std::string& secret) {
  const std::string credential(name);
  // What the keyring's own window shows for the item; a save's staged copy
  // (".staged") says so.
  constexpr std::string_view kStaged = ".staged";
  const bool staged = name.ends_with(kStaged);
  const std::string_view base = staged ? name.substr(0, name.size() - kStaged.size()) : name;
  const std::string label = "Quorix Desktop " + std::string(credential_words(base)) + (staged ? " (being saved)" : "");
  g_autoptr(GError) error = nullptr;
  gboolean stored =
      secret_password_store_sync(credential_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr,
                                 &error, "application", application_id(), "credential", credential.c_str(), nullptr);
  if (!stored || error) return error_of(error, "the credential store did not keep the secret");
  return ok_status();
}

Status LibsecretCredentials::remove(std::string_view name) {
  const std::string credential(name);
  g_autoptr(GError) error = nullptr;
  secret_password_clear_sync(credential_schema(), nullptr, &error, "application", application_id(), "credential",
                             credential.c_str(), nullptr);
  if (error) return error_of(error, "credential store unavailable");
  auto there = exists(credential);
  if (!there) return Error{there.error()};
  if (there.value()) return Error{kLocked};
  return ok_status();
}

}  // namespace quorix
