#pragma once
// The record as kept in the store under "quorix_config", with the sign-in
// token moved to the credential store.

#include "config/config_store.h"
#include "config/quorix_config.h"
#include "platform/credentials.h"

namespace quorix {

inline constexpr const char* kConfigKey = "quorix_config";

// Sets the record and saves at once. A non-empty token goes to the credential
// store and the file gets null; without a token the credential is removed.
// A token that cannot reach the credential store fails the write: it is
// never put in the file in clear.
Status store_config(ConfigStore& store, CredentialStore& credentials, const QuorixConfig& config);

// The stored record read strictly, or the default record when nothing
// readable is stored; the token comes from the credential when one exists.
QuorixConfig load_stored_config(const ConfigStore& store, CredentialStore& credentials);

// Stores the default record when the store holds nothing under the key;
// an existing value is never examined.
Status seed_config(ConfigStore& store, CredentialStore& credentials);

}  // namespace quorix
