#pragma once
// Changing a save's credentials so that, as the user sees it, the save
// happens whole or not at all, whatever stops it half-way (a full disk, a
// locked keyring, a kill).
//
// A new secret is first written to a staged item of its own; the old one is
// untouched. The atomic replacement of the file is the moment of the save:
// the file names each credential the save changes ("replace" or "remove")
// under kPendingCredentialsKey. Only then does a staged secret take the
// place of the old one, and a removed credential go; the marks that are done
// leave the file at the next write. Reads honour the marks, so:
// - a save stopped before the file was replaced leaves the old secrets (its
//   staged items are never read, and go at a later save);
// - a save stopped after it reads as the new one, and is finished from the
//   staged items the next time the configuration is loaded or saved.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "config/config_store.h"
#include "platform/credentials.h"

namespace quorix {

inline constexpr const char* kPendingCredentialsKey = "quorix_credentials_pending";

// One credential a save changes: a new secret, or (none) its removal.
struct CredentialChange {
  std::string name;
  std::optional<std::string> secret;
};

// The secret under `name` as the saved file has it: none when its removal is
// pending, the staged secret when its replacement is (or the item itself
// once that is finished). An item that exists but cannot be read is an error.
Result<std::optional<std::string>> read_credential(const ConfigStore& store, CredentialStore& credentials,
                                                   std::string_view name);

// Whether a change of `name` from an earlier save is still to be finished.
bool is_pending(const ConfigStore& store, std::string_view name);

// Writes each new secret to its staged item. On a failure, removes what it
// staged and answers the error; the old secrets are untouched either way.
Status stage_changes(CredentialStore& credentials, const std::vector<CredentialChange>& changes);

// Removes the staged items of changes that will not be saved.
void drop_staged(CredentialStore& credentials, const std::vector<CredentialChange>& changes);

// Marks the changes in the store's map, for the next save to write.
void mark_pending(ConfigStore& store, const std::vector<CredentialChange>& changes);

// Finishes every change the store marks: a staged secret takes the place of
// the old one, a removed credential goes. Clears the marks that are done in
// the map (unsaved) and answers the names it could not finish yet.
std::vector<std::string> finish_pending(ConfigStore& store, CredentialStore& credentials);

// Removes the staged items that no "replace" mark names: what a save stopped
// before its file was written left behind. Best effort; never touches a saved secret.
void remove_stray_staged(const ConfigStore& store, CredentialStore& credentials, const std::vector<std::string>& names);

}  // namespace quorix
