#include "config/stored_config.h"

#include <algorithm>
#include <utility>
#include <vector>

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
    store.erase_unsaved(kCredentialsHeldKey);
  } else {
    store.set_unsaved(kCredentialsHeldKey, held);
  }
}

std::string words_for(std::string_view name) {
  if (name == kTokenCredential) return "sign-in token";
  if (name == kAnthropicCredential) return "Anthropic key";
  if (name == kOpenAiCredential) return "OpenAI key";
  return std::string(name);
}

// Puts a non-empty secret in the credential store, or removes a held one
// unless it could not be read (and so was never shown to be cleared).
Status keep_secret(CredentialStore& credentials, std::string_view name, const std::string& secret,
                   std::vector<std::string>& held, const UnreadableCredentials& unreadable) {
  if (!secret.empty()) {
    if (auto written = credentials.write(name, secret); !written) {
      return Error{"cannot keep the " + words_for(name) + " in the credential store: " + written.error()};
    }
    held.emplace_back(name);
    return ok_status();
  }
  if (unreadable.contains(name)) return ok_status();
  if (!is_held(held, name)) return ok_status();  // nothing of ours there: no keyring call at all
  if (auto removed = credentials.remove(name); !removed) {
    return Error{"cannot remove the " + words_for(name) + " from the credential store: " + removed.error()};
  }
  std::erase(held, std::string(name));
  return ok_status();
}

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
  nlohmann::json value = config_to_json(config);
  std::vector<std::string> held = held_credentials(store);
  const std::pair<std::string_view, std::string> secrets[] = {
      {kTokenCredential, config.auth_token.value_or("")},
      {kAnthropicCredential, settings.anthropic_key},
      {kOpenAiCredential, settings.openai_key},
  };
  for (const auto& [name, secret] : secrets) {
    auto kept = keep_secret(credentials, name, secret, held, unreadable);
    mark_held(store, held);  // what is true now, even when a later step fails
    if (!kept) return kept;
  }
  value["auth_token"] = nullptr;
  if (settings.tenant_id.empty()) {
    store.erase_unsaved(kTenantKey);
  } else {
    store.set_unsaved(kTenantKey, settings.tenant_id);
  }
  store.set(kConfigKey, std::move(value));
  return store.save();
}

QuorixConfig load_stored_config(ConfigStore& store, CredentialStore& credentials, UnreadableCredentials* unreadable) {
  QuorixConfig config = default_config();
  if (auto stored = store.get(kConfigKey)) {
    if (auto read = read_config_strict(*stored)) config = std::move(read.value());
  }
  auto token = credentials.read(kTokenCredential);
  note_readable(unreadable, kTokenCredential, token.ok());
  if (token && token.value()) {
    config.auth_token = *token.value();
    if (auto held = held_credentials(store); !is_held(held, kTokenCredential)) {
      held.emplace_back(kTokenCredential);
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
  std::vector<std::string> held = held_credentials(store);
  const bool was_held = !held.empty();
  for (auto [name, out] :
       {std::pair{kAnthropicCredential, &settings.anthropic_key}, std::pair{kOpenAiCredential, &settings.openai_key}}) {
    auto secret = credentials.read(name);
    note_readable(unreadable, name, secret.ok());
    if (secret && secret.value()) {
      *out = *secret.value();
      held.emplace_back(name);
    }
  }
  if (held.size() > 0 || was_held) mark_held(store, std::move(held));
  return settings;
}

Status seed_config(ConfigStore& store) {
  if (store.get(kConfigKey)) return ok_status();
  store.set(kConfigKey, config_to_json(default_config()));
  return store.save();
}

}  // namespace quorix
