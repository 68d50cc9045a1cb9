#pragma once
// What this device keeps for its user beside the record, in the file under
// "quorix_preferences": the recent questions, the folders chosen for Local
// Folders, the look of text, the briefing notice and the last briefing told
// of. Never sent to the memory service.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "common/result.h"
#include "config/config_store.h"

namespace quorix {

inline constexpr const char* kPreferencesKey = "quorix_preferences";

struct RecentQuestion {
  std::string question;
  std::int64_t asked_at = 0;  // milliseconds since 1970, as the page's clock gives them

  bool operator==(const RecentQuestion&) const = default;
};

struct Preferences {
  std::vector<RecentQuestion> recent_questions;  // newest first
  std::vector<std::string> local_folders;        // absolute paths, in the order chosen
  bool higher_contrast_text = false;
  bool briefing_notifications = true;
  std::string seen_briefing;          // the key of the last briefing the user was told of; empty for none
  std::string language = "system";    // the program's language: "system" (the desktop's), "en", "de" or "fr"
  std::string appearance = "system";  // "system" (as the desktop), "dark" or "light"

  bool operator==(const Preferences&) const = default;
};

inline constexpr std::size_t kMaxRecentQuestions = 6;
inline constexpr std::size_t kMaxLocalFolders = 32;

// The preferences as stored. A value that is missing or not what it should
// be reads as its default, so a damaged entry never costs the others.
Preferences load_preferences(const ConfigStore& store);

// The preferences with `changes` applied: an object naming some of the keys
// of preferences_to_json. Each named value must be valid as a whole (types,
// counts, lengths, absolute folders); otherwise nothing changes and the
// error names the key.
Result<Preferences> apply_preference_changes(Preferences preferences, const nlohmann::json& changes);

nlohmann::ordered_json preferences_to_json(const Preferences& preferences);

// Puts the preferences in the store's map, beside the stored keys this
// version does not read; the caller saves.
void set_preferences(ConfigStore& store, const Preferences& preferences);

// Puts what a reset keeps (preferences_after_reset) in the store's map, and
// nothing else; the caller saves.
void reset_preferences(ConfigStore& store);

// What a reset of the workspace leaves: the choices about this device and
// its user (the look of text, the language, the colour form) stay; the workspace's questions, folders and
// briefing go.
Preferences preferences_after_reset(const Preferences& preferences);

}  // namespace quorix
