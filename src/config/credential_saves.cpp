/*
 * Carries changed secrets from staging to their final place, steered by marks in the store's map.
 * The order is stage_changes(), mark_pending(), a save of the store by the caller, then
 * finish_pending(), whose cleared marks reach the file with one more save. Between those steps
 * read_credential() consults the marks to decide which item answers for a name. The marks form one
 * JSON object from credential name to "replace" or "remove".
 */
#include "config/credential_saves.h"

#include <nlohmann/json.hpp>

namespace quorix {
namespace {

constexpr const char* kReplace = "replace";
constexpr const char* kRemove = "remove";

std::string staged_name(std::string_view name) { return std::string(name) + ".staged"; }

// The mark of `name` ("replace", "remove"), or none.
std::optional<std::string> mark_of(const ConfigStore& store, std::string_view name) {
  // A value of the wrong type counts as no mark, so a damaged entry leaves the credential itself
  // to be read.
  auto marks = store.get(kPendingCredentialsKey);
  if (!marks || !marks->is_object()) return std::nullopt;
  auto mark = marks->find(std::string(name));
  if (mark == marks->end() || !mark->is_string()) return std::nullopt;
  return mark->get<std::string>();
}

void set_marks(ConfigStore& store, const nlohmann::json& marks) {
  // No empty object is stored: the key leaves the map with its last mark.
  if (marks.empty()) {
    store.erase(kPendingCredentialsKey);
  } else {
    store.set(kPendingCredentialsKey, marks);
  }
}

nlohmann::json marks_of(const ConfigStore& store) {
  auto marks = store.get(kPendingCredentialsKey);
  return marks && marks->is_object() ? *marks : nlohmann::json::object();
}

// Puts a staged secret in its credential's place; a staged item that is gone
// was put there already.
Status promote(CredentialStore& credentials, std::string_view name) {
  auto staged = credentials.read(staged_name(name));
  if (!staged) return Error{staged.error()};
  if (!staged.value()) return ok_status();
  // Written first, removed after: if the work stops in between, the staged item is still there and
  // the next run writes the same secret again.
  if (auto written = credentials.write(name, *staged.value()); !written) return written;
  return credentials.remove(staged_name(name));
}

}  // namespace

Result<std::optional<std::string>> read_credential(const ConfigStore& store, CredentialStore& credentials,
                                                   std::string_view name) {
  const auto mark = mark_of(store, name);
  if (mark == kRemove) return std::optional<std::string>();
  if (mark == kReplace) {
    auto staged = credentials.read(staged_name(name));
    // A failed read is returned as an error, not answered with the old secret. Only a staged item
    // that is absent leads on to the item itself, because promote() has then already moved the
    // secret there.
    if (!staged || staged.value()) return staged;
  }
  return credentials.read(name);
}

bool is_pending(const ConfigStore& store, std::string_view name) { return mark_of(store, name).has_value(); }

Status stage_changes(CredentialStore& credentials, const std::vector<CredentialChange>& changes) {
  std::vector<CredentialChange> staged;
  for (const auto& change : changes) {
    // A removal has nothing to stage; its mark alone carries it.
    if (!change.secret) continue;
    if (auto written = credentials.write(staged_name(change.name), *change.secret); !written) {
      // Undoes just what this call has written: if the third secret fails, the first two staged
      // items go.
      drop_staged(credentials, staged);
      return Error{"cannot keep the " + std::string(credential_words(change.name)) +
                   " in the credential store: " + written.error()};
    }
    staged.push_back(change);
  }
  return ok_status();
}

void drop_staged(CredentialStore& credentials, const std::vector<CredentialChange>& changes) {
  for (const auto& change : changes) {
    if (change.secret) (void)credentials.remove(staged_name(change.name));
  }
}

void mark_pending(ConfigStore& store, const std::vector<CredentialChange>& changes) {
  // Starts from the marks already there, so unfinished changes to other names stay; for the same
  // name the newer mark wins.
  nlohmann::json marks = marks_of(store);
  for (const auto& change : changes) marks[change.name] = change.secret ? kReplace : kRemove;
  set_marks(store, marks);
}

std::vector<std::string> finish_pending(ConfigStore& store, CredentialStore& credentials) {
  nlohmann::json marks = marks_of(store);
  std::vector<std::string> unfinished;
  for (const auto& [name, mark] : marks.items()) {
    Status done = mark == kReplace  ? promote(credentials, name)
                  : mark == kRemove ? credentials.remove(name)
                                    : ok_status();  // not a mark of ours: dropped
    if (!done) unfinished.push_back(name);
  }
  // With {"a": "replace", "b": "remove"} and only b failing, {"b": "remove"} is left for the next
  // run.
  nlohmann::json left = nlohmann::json::object();
  for (const auto& name : unfinished) left[name] = marks[name];
  if (left != marks) set_marks(store, left);
  return unfinished;
}

void remove_stray_staged(const ConfigStore& store, CredentialStore& credentials,
                         const std::vector<std::string>& names) {
  for (const auto& name : names) {
    // Under a "replace" mark the staged item may be the only copy of the new secret, so it must
    // stay.
    if (mark_of(store, name) != kReplace) (void)credentials.remove(staged_name(name));
  }
}

}  // namespace quorix
