#include "config/stored_config.h"

#include <algorithm>
#include <map>
#include <utility>
#include <variant>
#include <vector>

namespace quorix {
namespace {

// ---------------------------------------------------------------------------
// The bookkeeping of credentials in the file: which may be held, and which
// a save has changed but not yet finished ("replace", "remove").

constexpr const char* kReplace = "replace";
constexpr const char* kRemove = "remove";

std::string staged_name(std::string_view name) { return std::string(name) + ".staged"; }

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

nlohmann::json marks_of(const ConfigStore& store) {
  auto marks = store.get(kPendingCredentialsKey);
  return marks && marks->is_object() ? *marks : nlohmann::json::object();
}

void set_marks(ConfigStore& store, const nlohmann::json& marks) {
  if (marks.empty()) {
    store.erase(kPendingCredentialsKey);
  } else {
    store.set(kPendingCredentialsKey, marks);
  }
}

// The mark of `name` ("replace", "remove"), or none.
std::optional<std::string> mark_of(const ConfigStore& store, std::string_view name) {
  const nlohmann::json marks = marks_of(store);
  auto mark = marks.find(std::string(name));
  if (mark == marks.end() || !mark->is_string()) return std::nullopt;
  return mark->get<std::string>();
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

// ---------------------------------------------------------------------------
// One credential as the saved file has it.

// The secret under `name`: none when its removal is pending, the staged
// secret when its replacement is (or the item itself once that is
// finished). An item that exists but cannot be read is an error.
Result<std::optional<std::string>> read_credential(const ConfigStore& store, CredentialStore& credentials,
                                                   std::string_view name) {
  const auto mark = mark_of(store, name);
  if (mark == kRemove) return std::optional<std::string>();
  if (mark == kReplace) {
    auto staged = credentials.read(staged_name(name));
    if (!staged || staged.value()) return staged;
  }
  return credentials.read(name);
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

// ---------------------------------------------------------------------------
// The steps of a save, in the order store_config takes them.

// One credential a save changes: a new secret, or (none) its removal.
struct CredentialChange {
  std::string name;
  std::optional<std::string> secret;
};

// Puts a staged secret in its credential's place; a staged item that is gone
// was put there already.
Status promote(CredentialStore& credentials, std::string_view name) {
  auto staged = credentials.read(staged_name(name));
  if (!staged) return Error{staged.error()};
  if (!staged.value()) return ok_status();
  if (auto written = credentials.write(name, *staged.value()); !written) return written;
  return credentials.remove(staged_name(name));
}

// Step 1 (and the last): finishes every change the store marks: a staged
// secret takes the place of the old one, a removed credential goes. Clears
// the marks that are done in the map (unsaved) and answers the names it
// could not finish yet.
std::vector<std::string> finish_pending(ConfigStore& store, CredentialStore& credentials) {
  nlohmann::json marks = marks_of(store);
  std::vector<std::string> unfinished;
  for (const auto& [name, mark] : marks.items()) {
    Status done = mark == kReplace  ? promote(credentials, name)
                  : mark == kRemove ? credentials.remove(name)
                                    : ok_status();  // not a mark of ours: dropped
    if (!done) unfinished.push_back(name);
  }
  nlohmann::json left = nlohmann::json::object();
  for (const auto& name : unfinished) left[name] = marks[name];
  if (left != marks) set_marks(store, left);
  return unfinished;
}

// Step 2: removes the staged items that no "replace" mark names: what a save
// stopped before its file was written left behind. Best effort; never
// touches a saved secret.
void remove_stray_staged(const ConfigStore& store, CredentialStore& credentials,
                         const std::vector<std::string>& names) {
  for (const auto& name : names) {
    if (mark_of(store, name) != kReplace) (void)credentials.remove(staged_name(name));
  }
}

// Step 3: what a save does with one credential, given the secret the page
// sent: a change to stage, or nothing. Reads the keyring only where it must:
// an empty secret of a credential that is not held needs no call at all.
Result<std::optional<CredentialChange>> change_for(const ConfigStore& store, CredentialStore& credentials,
                                                   std::string_view name, const std::string& secret,
                                                   const std::vector<std::string>& held,
                                                   const UnreadableCredentials& unreadable) {
  const std::optional<CredentialChange> none;
  if (secret.empty()) {
    // Never shown to the user, so never cleared by them: kept as it is.
    if (unreadable.contains(name)) return none;
    if (!is_held(held, name) && !mark_of(store, name)) return none;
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

// Removes the staged items of changes that will not be saved.
void drop_staged(CredentialStore& credentials, const std::vector<CredentialChange>& changes) {
  for (const auto& change : changes) {
    if (change.secret) (void)credentials.remove(staged_name(change.name));
  }
}

// Step 4: writes each new secret to its staged item. On a failure, removes
// what it staged and answers the error; the old secrets are untouched either way.
Status stage_changes(CredentialStore& credentials, const std::vector<CredentialChange>& changes) {
  std::vector<CredentialChange> staged;
  for (const auto& change : changes) {
    if (!change.secret) continue;
    if (auto written = credentials.write(staged_name(change.name), *change.secret); !written) {
      drop_staged(credentials, staged);
      return Error{"cannot keep the " + std::string(credential_words(change.name)) +
                   " in the credential store: " + written.error()};
    }
    staged.push_back(change);
  }
  return ok_status();
}

// Step 5: marks the changes, held and pending, in the store's map.
void mark_changes(ConfigStore& store, std::vector<std::string> held, const std::vector<CredentialChange>& changes) {
  for (const auto& change : changes) {
    std::erase(held, change.name);
    if (change.secret) held.push_back(change.name);
  }
  mark_held(store, std::move(held));
  nlohmann::json marks = marks_of(store);
  for (const auto& change : changes) marks[change.name] = change.secret ? kReplace : kRemove;
  set_marks(store, marks);
}

// Step 6: puts the record and the settings in the store's map, each where
// its row says; secrets are the credential store's, so the record has null.
void set_entries(ConfigStore& store, const QuorixConfig& config, const WorkspaceSettings& settings) {
  nlohmann::json record = config_to_json(config);
  std::map<std::string_view, nlohmann::json> shared;
  for (const auto& field : workspace_fields()) {
    if (field.secret) {
      if (!std::holds_alternative<SettingText>(field.slot)) record[std::string(field.name)] = nullptr;
      continue;
    }
    const std::string text = field.kept_in == KeptIn::record ? "" : field_text(field, config, settings);
    switch (field.kept_in) {
      case KeptIn::record:
      case KeptIn::credential_store: break;
      case KeptIn::own_entry:
        if (text.empty()) {
          store.erase(std::string(field.place));
        } else {
          store.set(std::string(field.place), text);
        }
        break;
      case KeptIn::shared_entry: {
        auto& entry = shared[field.place];
        if (!entry.is_object()) entry = nlohmann::json::object();
        entry[std::string(field.member)] = text;
        break;
      }
    }
  }
  for (auto& [place, entry] : shared) {
    const bool empty = std::all_of(entry.begin(), entry.end(), [](const auto& member) { return member == ""; });
    if (empty) {
      store.erase(std::string(place));
    } else {
      store.set(std::string(place), std::move(entry));
    }
  }
  store.set(kConfigKey, std::move(record));
}

}  // namespace

Status store_config(ConfigStore& store, CredentialStore& credentials, const QuorixConfig& config,
                    const WorkspaceSettings& settings, const UnreadableCredentials& unreadable) {
  // 1. What an earlier save left to do comes first; a change it could not
  //    finish yet (a locked keyring) blocks a new change of the same credential.
  const std::vector<std::string> unfinished = finish_pending(store, credentials);
  // 2. Only held names: with nothing held the keyring is not called at all.
  std::vector<std::string> held = held_credentials(store);
  remove_stray_staged(store, credentials, held);
  // 3. The credentials this save changes.
  std::vector<CredentialChange> changes;
  for (const auto& field : workspace_fields()) {
    if (!field.secret) continue;
    auto change = change_for(store, credentials, field.place, field_text(field, config, settings), held, unreadable);
    if (!change) return Error{change.error()};
    if (!change.value()) continue;
    if (std::find(unfinished.begin(), unfinished.end(), field.place) != unfinished.end()) {
      return Error{"cannot change the " + std::string(credential_words(field.place)) +
                   ": the credential store has not finished the last change of it (is the keyring locked?)"};
    }
    changes.push_back(std::move(*change.value()));
  }
  // 4. New secrets to their staged items; the old ones stay.
  if (auto staged = stage_changes(credentials, changes); !staged) return staged;
  // 5. and 6. The marks and the entries, in the map.
  const CredentialMarks before = CredentialMarks::of(store);
  mark_changes(store, std::move(held), changes);
  set_entries(store, config, settings);
  // 7. The file is replaced: this is the moment of the save.
  if (auto saved = store.save(); !saved) {
    // Nothing was saved: the old secrets stay, the staged ones go.
    before.restore(store);
    drop_staged(credentials, changes);
    return saved;
  }
  // 8. The staged secrets take their places; the marks that are done leave
  //    the file (kept if this write fails, and finished again later).
  const std::vector<std::string> left = finish_pending(store, credentials);
  if (!changes.empty()) (void)store.save();
  for (const auto& change : changes) {
    if (std::find(left.begin(), left.end(), change.name) != left.end()) {
      return Error{"saved, but the credential store still holds the old " + std::string(credential_words(change.name)) +
                   ": it goes the next time the configuration is loaded or saved"};
    }
  }
  return ok_status();
}

namespace {

// The non-secret settings, each from where its row says.
WorkspaceSettings settings_in_file(const ConfigStore& store) {
  WorkspaceSettings settings;
  for (const auto& field : workspace_fields()) {
    if (!std::holds_alternative<SettingText>(field.slot)) continue;
    std::optional<nlohmann::json> value;
    if (field.kept_in == KeptIn::own_entry) value = store.get(std::string(field.place));
    if (field.kept_in == KeptIn::shared_entry) {
      if (auto entry = store.get(std::string(field.place)); entry && entry->is_object()) {
        if (auto it = entry->find(std::string(field.member)); it != entry->end()) value = *it;
      }
    }
    if (value && value->is_string()) settings.set(field.name, value->get<std::string>());
  }
  return settings;
}

}  // namespace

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

WorkspaceSettings load_workspace_settings(ConfigStore& store, CredentialStore& credentials,
                                          UnreadableCredentials* unreadable) {
  WorkspaceSettings settings = settings_in_file(store);
  std::vector<std::string> held = held_credentials(store);
  const bool was_held = !held.empty();
  for (const auto& field : workspace_fields()) {
    if (!field.secret || !std::holds_alternative<SettingText>(field.slot)) continue;
    auto secret = read_credential(store, credentials, field.place);
    note_readable(unreadable, field.place, secret.ok());
    if (secret && secret.value()) {
      settings.set(field.name, *secret.value());
      held.emplace_back(field.place);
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

SavedWorkspace saved_workspace(const ConfigStore& store) {
  SavedWorkspace saved;
  if (const auto record = store.get(kConfigKey); record && record->is_object()) {
    const auto api_url = record->find("api_url");
    if (api_url != record->end() && api_url->is_string()) saved.api_url = api_url->get<std::string>();
  }
  const WorkspaceSettings settings = settings_in_file(store);
  saved.ai_provider = settings.ai_provider();
  saved.local_ai_address = settings.local_ai_address();
  if (auto keys = store.get(kQuickAskKey); keys && keys->is_string()) saved.quick_ask_keys = keys->get<std::string>();
  return saved;
}

void set_quick_ask_keys(ConfigStore& store, const std::optional<std::string>& keys) {
  if (keys) {
    store.set(kQuickAskKey, *keys);
  } else {
    store.erase(kQuickAskKey);
  }
}

}  // namespace quorix
