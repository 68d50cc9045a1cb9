#include "config/stored_config.h"

namespace quorix {

Status store_config(ConfigStore& store, CredentialStore& credentials, const QuorixConfig& config) {
  nlohmann::json value = config_to_json(config);
  if (config.auth_token && !config.auth_token->empty()) {
    if (auto written = credentials.write_token(*config.auth_token); !written) {
      return Error{"cannot keep the sign-in token in the credential store: " + written.error()};
    }
    value["auth_token"] = nullptr;
  } else {
    // Nothing secret is at stake when the credential store is out of reach.
    (void)credentials.remove_token();
  }
  store.set(kConfigKey, std::move(value));
  return store.save();
}

QuorixConfig load_stored_config(const ConfigStore& store, CredentialStore& credentials) {
  QuorixConfig config = default_config();
  if (auto stored = store.get(kConfigKey)) {
    if (auto read = read_config_strict(*stored)) config = std::move(read.value());
  }
  if (auto token = credentials.read_token(); token && token.value()) config.auth_token = *token.value();
  return config;
}

Status seed_config(ConfigStore& store, CredentialStore& credentials) {
  if (store.get(kConfigKey)) return ok_status();
  return store_config(store, credentials, default_config());
}

}  // namespace quorix
