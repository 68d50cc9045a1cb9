#pragma once
// The record as kept in the store under "quorix_config", with the sign-in
// token moved to the credential store.

#include "config/config_store.h"
#include "config/quorix_config.h"
#include "platform/credentials.h"

namespace quorix {

inline constexpr const char* kConfigKey = "quorix_config";
// true while a sign-in token may be held in the credential store, so that a
// removal that fails is known to matter.
inline constexpr const char* kCredentialHeldKey = "quorix_credential_held";

// Sets the record and saves at once. A non-empty token goes to the credential
// store and the file gets null; without a token a held credential is
// removed. A token that cannot reach the credential store fails the write
// (it is never put in the file in clear), and so does a held credential that
// cannot be removed (a sign-out never reports success while the token stays).
Status store_config(ConfigStore& store, CredentialStore& credentials, const QuorixConfig& config);

// The stored record read strictly, or the default record when nothing
// readable is stored; the token comes from the credential when one exists.
// Reads the credential store but never writes the file.
QuorixConfig load_stored_config(ConfigStore& store, CredentialStore& credentials);

// Stores the default record when the store holds nothing under the key; an
// existing value is never examined. Runs on the event loop at start, so it
// never calls the credential store: the default record holds no token.
Status seed_config(ConfigStore& store);

}  // namespace quorix
