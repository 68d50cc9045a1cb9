#pragma once
// The record as kept in the store under "quorix_config", with its secrets
// (the sign-in token, the AI provider keys) in the credential store and the
// tenant beside the record.

#include <set>
#include <string>
#include <string_view>

#include "config/config_store.h"
#include "config/quorix_config.h"
#include "platform/credentials.h"

namespace quorix {

inline constexpr const char* kConfigKey = "quorix_config";
// The tenant, when one is set; absent otherwise, so a seeded file keeps its form.
inline constexpr const char* kTenantKey = "quorix_tenant_id";
// The choice of AI provider, {"provider", "address", "model"}, when one is
// made; absent otherwise.
inline constexpr const char* kAiProviderKey = "quorix_ai_provider";
// The names of the credentials that may be held in the credential store, so
// that a removal that fails is known to matter.
inline constexpr const char* kCredentialsHeldKey = "quorix_credentials_held";

// The credentials that the last load could not read (a locked keyring). The
// page was shown nothing for them, so an empty value in a later save means
// "unknown", not "cleared": such a credential is kept as it is.
using UnreadableCredentials = std::set<std::string, std::less<>>;

// Sets the record and saves at once, all or nothing as the user sees it
// (see credential_saves.h). Each non-empty secret goes to the credential
// store (the file gets null for the token) and each empty one removes a held
// credential. A secret that cannot reach the credential store fails the save
// before the file is written (it is never put in the file in clear), and so
// does a held credential that cannot be removed (a sign-out never reports
// success while the secret stays). An empty secret named in `unreadable` is
// kept. A failed save leaves the old secrets and the old file; its record
// stays in the store's map for the next save.
Status store_config(ConfigStore& store, CredentialStore& credentials, const QuorixConfig& config,
                    const DocumentSettings& settings = {}, const UnreadableCredentials& unreadable = {});

// The stored record read strictly, or the default record when nothing
// readable is stored; the token comes from the credential when one exists.
// Reads the credential store but never writes the file. A token that exists
// but cannot be read is added to `unreadable`.
QuorixConfig load_stored_config(ConfigStore& store, CredentialStore& credentials,
                                UnreadableCredentials* unreadable = nullptr);

// The AI provider keys from the credential store, the stored tenant and
// choice of AI provider; a key that exists but cannot be read is added to
// `unreadable`.
DocumentSettings load_document_settings(ConfigStore& store, CredentialStore& credentials,
                                        UnreadableCredentials* unreadable = nullptr);

// The choice of AI provider as saved (no credentials are read).
void load_ai_provider_choice(const ConfigStore& store, DocumentSettings& settings);

// Finishes what a save stopped after its file was written left to do with
// the credentials, and writes the file if any of it is done. Best effort:
// what cannot be done yet is read as the file says and tried again later.
void finish_interrupted_save(ConfigStore& store, CredentialStore& credentials);

// Stores the default record when the store holds nothing under the key; an
// existing value is never examined. Runs on the event loop at start, so it
// never calls the credential store: the default record holds no secret.
Status seed_config(ConfigStore& store);

}  // namespace quorix
