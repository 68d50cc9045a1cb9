#include "config/stored_config.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "config/credential_saves.h"

namespace quorix {
namespace {

std::vector<std::string> held_credentials(const ConfigStore& store) {
  std::vector<std::string> names;
  auto held = store.get(kCredentialsHeldKey);
  if (!held || !held->is_array()) return names;
  for (const auto& name : *held) {
    if (name.is_string()) names.push_back(name.get<std::string>());
  }
  return names;
}

bool is_held(const std::vector<std::string>& held, std::string_view name) {
  return std::find(held.begin(), held.end(), name) != held.end();
}

void mark_held(ConfigStore& store, std::vector<std::string> held) {
  std::sort(held.begin(), held.end());
  held.erase(std::unique(held.begin(), held.end()), held.end());
  if (held.empty()) {
    store.erase(kCredentialsHeldKey);
  } else {
    store.set(kCredentialsHeldKey, held);
  }
}

// What a save does with one credential, given the secret the page sent: a
// change to stage, or nothing. Reads the keyring only where it must: an empty
// secret of a credential that is not held needs no call at all.
Result<std::optional<CredentialChange>> change_for(const ConfigStore& store, CredentialStore& credentials,
                                                   std::string_view name, const std::string& secret,
                                                   const std::vector<std::string>& held,
                                                   const UnreadableCredentials& unreadable) {
  const std::optional<CredentialChange> none;
  if (secret.empty()) {
    // Never shown to the user, so never cleared by them: kept as it is.
    if (unreadable.contains(name)) return none;
    if (!is_held(held, name) && !is_pending(store, name)) return none;
    // A removal the keyring would refuse fails the save before anything changes.
    auto current = read_credential(store, credentials, name);
    if (!current) {
      return Error{"cannot remove the " + std::string(credential_words(name)) +
                   " from the credential store: " + current.error()};
    }
    if (!current.value()) return none;
    return std::optional(CredentialChange{std::string(name), std::nullopt});
  }
  auto current = read_credential(store, credentials, name);
  if (current && current.value() == secret) return none;
  return std::optional(CredentialChange{std::string(name), secret});
}

// The bookkeeping a failed save puts back, so that the map never names
// staged items that were dropped.
struct CredentialMarks {
  std::optional<nlohmann::json> held;
  std::optional<nlohmann::json> pending;

  static CredentialMarks of(const ConfigStore& store) {
    return {store.get(kCredentialsHeldKey), store.get(kPendingCredentialsKey)};
  }
  void restore(ConfigStore& store) const {
    for (const auto& [key, value] :
         {std::pair{kCredentialsHeldKey, &held}, std::pair{kPendingCredentialsKey, &pending}}) {
      if (*value) {
        store.set(key, **value);
      } else {
        store.erase(key);
      }
    }
  }
};

// Keeps `unreadable` up to date with what the last read of `name` found.
void note_readable(UnreadableCredentials* unreadable, std::string_view name, bool readable) {
  if (unreadable == nullptr) return;
  if (readable) {
    unreadable->erase(std::string(name));
  } else {
    unreadable->emplace(name);
  }
}

}  // namespace

Status store_config(ConfigStore& store, CredentialStore& credentials, const QuorixConfig& config,
                    const DocumentSettings& settings, const UnreadableCredentials& unreadable) {
  // What an earlier save left to do comes first; a change it could not
  // finish yet (a locked keyring) blocks a new change of the same credential.
  const std::vector<std::string> unfinished = finish_pending(store, credentials);
  std::vector<std::string> held = held_credentials(store);
  // Only held names: with nothing held the keyring is not called at all.
  remove_stray_staged(store, credentials, held);
  const std::pair<std::string_view, std::string> secrets[] = {
      {kSignInToken.name, config.auth_token.value_or("")},
      {kAnthropicKey.name, settings.anthropic_key},
      {kOpenAiKey.name, settings.openai_key},
  };
  std::vector<CredentialChange> changes;
  for (const auto& [name, secret] : secrets) {
    auto change = change_for(store, credentials, name, secret, held, unreadable);
    if (!change) return Error{change.error()};
    if (!change.value()) continue;
    if (std::find(unfinished.begin(), unfinished.end(), name) != unfinished.end()) {
      return Error{"cannot change the " + std::string(credential_words(name)) +
                   ": the credential store has not finished the last change of it (is the keyring locked?)"};
    }
    changes.push_back(std::move(*change.value()));
  }
  if (auto staged = stage_changes(credentials, changes); !staged) return staged;

  const CredentialMarks before = CredentialMarks::of(store);
  for (const auto& change : changes) {
    std::erase(held, change.name);
    if (change.secret) held.push_back(change.name);
  }
  mark_held(store, held);
  mark_pending(store, changes);
  nlohmann::json value = config_to_json(config);
  value["auth_token"] = nullptr;
  if (settings.tenant_id.empty()) {
    store.erase(kTenantKey);
  } else {
    store.set(kTenantKey, settings.tenant_id);
  }
  if (settings.ai_provider.empty() && settings.local_ai_address.empty() && settings.local_ai_model.empty()) {
    store.erase(kAiProviderKey);
  } else {
    store.set(kAiProviderKey, {{"provider", settings.ai_provider},
                               {"address", settings.local_ai_address},
                               {"model", settings.local_ai_model}});
  }
  store.set(kConfigKey, std::move(value));
  if (auto saved = store.save(); !saved) {
    // Nothing was saved: the old secrets stay, the staged ones go.
    before.restore(store);
    drop_staged(credentials, changes);
    return saved;
  }

  // The save has happened; now the staged secrets take their places.
  const std::vector<std::string> left = finish_pending(store, credentials);
  if (!changes.empty()) (void)store.save();  // the marks that are done; kept if this fails, and finished again later
  for (const auto& change : changes) {
    if (std::find(left.begin(), left.end(), change.name) != left.end()) {
      return Error{"saved, but the credential store still holds the old " + std::string(credential_words(change.name)) +
                   ": it goes the next time the configuration is loaded or saved"};
    }
  }
  return ok_status();
}

void load_ai_provider_choice(const ConfigStore& store, DocumentSettings& settings) {
  const auto choice = store.get(kAiProviderKey);
  if (!choice || !choice->is_object()) return;
  for (auto [key, out] :
       {std::pair{"provider", &settings.ai_provider}, std::pair{"address", &settings.local_ai_address},
        std::pair{"model", &settings.local_ai_model}}) {
    if (auto it = choice->find(key); it != choice->end() && it->is_string()) *out = it->get<std::string>();
  }
}

QuorixConfig load_stored_config(ConfigStore& store, CredentialStore& credentials, UnreadableCredentials* unreadable) {
  QuorixConfig config = default_config();
  if (auto stored = store.get(kConfigKey)) {
    if (auto read = read_config_strict(*stored)) config = std::move(read.value());
  }
  auto token = read_credential(store, credentials, kSignInToken.name);
  note_readable(unreadable, kSignInToken.name, token.ok());
  if (token && token.value()) {
    config.auth_token = *token.value();
    if (auto held = held_credentials(store); !is_held(held, kSignInToken.name)) {
      held.emplace_back(kSignInToken.name);
      mark_held(store, std::move(held));
    }
  }
  return config;
}

DocumentSettings load_document_settings(ConfigStore& store, CredentialStore& credentials,
                                        UnreadableCredentials* unreadable) {
  DocumentSettings settings;
  if (auto tenant = store.get(kTenantKey); tenant && tenant->is_string())
    settings.tenant_id = tenant->get<std::string>();
  load_ai_provider_choice(store, settings);
  std::vector<std::string> held = held_credentials(store);
  const bool was_held = !held.empty();
  for (auto [name, out] :
       {std::pair{kAnthropicKey.name, &settings.anthropic_key}, std::pair{kOpenAiKey.name, &settings.openai_key}}) {
    auto secret = read_credential(store, credentials, name);
    note_readable(unreadable, name, secret.ok());
    if (secret && secret.value()) {
      *out = *secret.value();
      held.emplace_back(name);
    }
  }
  if (held.size() > 0 || was_held) mark_held(store, std::move(held));
  return settings;
}

void finish_interrupted_save(ConfigStore& store, CredentialStore& credentials) {
  const auto marks = store.get(kPendingCredentialsKey);
  if (!marks) return;
  finish_pending(store, credentials);
  if (store.get(kPendingCredentialsKey) != marks) (void)store.save();
}

Status seed_config(ConfigStore& store) {
  if (store.get(kConfigKey)) return ok_status();
  store.set(kConfigKey, config_to_json(default_config()));
  return store.save();
}

}  // namespace quorix
