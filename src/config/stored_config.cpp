#include "config/stored_config.h"

namespace quorix {
namespace {

bool credential_held(const ConfigStore& store) {
  auto held = store.get(kCredentialHeldKey);
  return held && held->is_boolean() && held->get<bool>();
}

}  // namespace

Status store_config(ConfigStore& store, CredentialStore& credentials, const QuorixConfig& config) {
  nlohmann::json value = config_to_json(config);
  const bool has_token = config.auth_token && !config.auth_token->empty();
  if (has_token) {
    if (auto written = credentials.write_token(*config.auth_token); !written) {
      return Error{"cannot keep the sign-in token in the credential store: " + written.error()};
    }
    value["auth_token"] = nullptr;
  } else if (auto removed = credentials.remove_token(); !removed && credential_held(store)) {
    // Without a credential we know of, a credential store that is away
    // (none on this desktop) holds nothing of ours: the save goes on.
    return Error{"cannot remove the sign-in token from the credential store: " + removed.error()};
  }
  if (has_token) {
    store.set_unsaved(kCredentialHeldKey, true);
  } else {
    store.erase_unsaved(kCredentialHeldKey);
  }
  store.set(kConfigKey, std::move(value));
  return store.save();
}

QuorixConfig load_stored_config(ConfigStore& store, CredentialStore& credentials) {
  QuorixConfig config = default_config();
  if (auto stored = store.get(kConfigKey)) {
    if (auto read = read_config_strict(*stored)) config = std::move(read.value());
  }
  if (auto token = credentials.read_token(); token && token.value()) {
    config.auth_token = *token.value();
    if (!credential_held(store)) store.set_unsaved(kCredentialHeldKey, true);
  }
  return config;
}

Status seed_config(ConfigStore& store) {
  if (store.get(kConfigKey)) return ok_status();
  store.set(kConfigKey, config_to_json(default_config()));
  return store.save();
}

}  // namespace quorix
