#pragma once
// The workspace record as kept: the record and the settings in the file,
// each where its row in kWorkspaceFields says (its secrets in the credential
// store), and the save that changes them whole or not at all.
//
// A save, as the user sees it, happens whole or not at all, whatever stops
// it half-way (a full disk, a locked keyring, a kill). A new secret is first
// written to a staged item of its own; the old one is untouched. The atomic
// replacement of the file is the moment of the save: the file names each
// credential the save changes ("replace" or "remove") under
// kPendingCredentialsKey. Only then does a staged secret take the place of
// the old one, and a removed credential go; the marks that are done leave
// the file at the next write. Reads honour the marks, so:
// - a save stopped before the file was replaced leaves the old secrets (its
//   staged items are never read, and go at a later save);
// - a save stopped after it reads as the new one, and is finished from the
//   staged items the next time the configuration is loaded or saved.

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "config/config_store.h"
#include "config/workspace_record.h"
#include "platform/credentials.h"

namespace quorix {

// The names of the credentials that may be held in the credential store, so
// that a removal that fails is known to matter.
inline constexpr const char* kCredentialsHeldKey = "quorix_credentials_held";
// The credentials a save changes, until the change is finished.
inline constexpr const char* kPendingCredentialsKey = "quorix_credentials_pending";
// Beside the record: the user's Quick ask keys, "" when turned off; absent for the default.
inline constexpr const char* kQuickAskKey = "quorix_quick_ask_shortcut";

// The credentials that the last load could not read (a locked keyring). The
// page was shown nothing for them, so an empty value in a later save means
// "unknown", not "cleared": such a credential is kept as it is.
using UnreadableCredentials = std::set<std::string, std::less<>>;

// Sets the record and saves at once, all or nothing as the user sees it.
// Each non-empty secret goes to the credential store (the file gets null for
// the token) and each empty one removes a held credential. A secret that
// cannot reach the credential store fails the save before the file is
// written (it is never put in the file in clear), and so does a held
// credential that cannot be removed (a sign-out never reports success while
// the secret stays). An empty secret named in `unreadable` is kept. A failed
// save leaves the old secrets and the old file; its record stays in the
// store's map for the next save.
Status store_config(ConfigStore& store, CredentialStore& credentials, const QuorixConfig& config,
                    const WorkspaceSettings& settings = {}, const UnreadableCredentials& unreadable = {});

// The stored record read strictly, or the default record when nothing
// readable is stored; the token comes from the credential when one exists.
// Reads the credential store but never writes the file. A token that exists
// but cannot be read is added to `unreadable`.
QuorixConfig load_stored_config(ConfigStore& store, CredentialStore& credentials,
                                UnreadableCredentials* unreadable = nullptr);

// The AI provider keys from the credential store, the stored tenant and
// choice of AI provider; a key that exists but cannot be read is added to
// `unreadable`.
WorkspaceSettings load_workspace_settings(ConfigStore& store, CredentialStore& credentials,
                                          UnreadableCredentials* unreadable = nullptr);

// Finishes what a save stopped after its file was written left to do with
// the credentials, and writes the file if any of it is done. Best effort:
// what cannot be done yet is read as the file says and tried again later.
void finish_interrupted_save(ConfigStore& store, CredentialStore& credentials);

// Stores the default record when the store holds nothing under the key; an
// existing value is never examined. Runs on the event loop at start, so it
// never calls the credential store: the default record holds no secret.
Status seed_config(ConfigStore& store);

// What the saved file says of the workspace, for those who only need to know
// where to send and how to be called; no credential is read.
struct SavedWorkspace {
  std::string api_url;  // the service address as saved, "" for none
  std::string ai_provider;
  std::string local_ai_address;
  std::optional<std::string> quick_ask_keys;  // none: the default keys
};
SavedWorkspace saved_workspace(const ConfigStore& store);

// Puts the Quick ask keys in the store's map (none: the default); the caller saves.
void set_quick_ask_keys(ConfigStore& store, const std::optional<std::string>& keys);

}  // namespace quorix
