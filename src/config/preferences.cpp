/*
 * Turns the JSON object under kPreferencesKey into a Preferences value and back. The read_
 * functions check single values and apply() picks the one for a key, so stored values and
 * requested changes meet the same rules. They differ on a refusal: load_preferences() goes on with
 * the next key, while apply_preference_changes() gives up. set_preferences() and
 * reset_preferences() change only the store's map, so nothing is on disk until the caller saves.
 */
#include "config/preferences.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "window/colour_form.h"

namespace quorix {
namespace {

using nlohmann::json;

// These limits are compared with std::string::size(), so they count bytes: 2000 letters of two
// bytes each just fit in a question.
constexpr std::size_t kQuestionChars = 4000;
constexpr std::size_t kFolderChars = 4096;
constexpr std::size_t kBriefingKeyChars = 256;

Error refused(const char* key, const std::string& why) { return Error{"`" + std::string(key) + "`: " + why}; }

Result<std::vector<RecentQuestion>> read_questions(const json& value) {
  const char* key = "recent_questions";
  if (!value.is_array()) return refused(key, "expected a list");
  // A list that is too long is refused, not trimmed: six questions pass, seven fail as a whole.
  if (value.size() > kMaxRecentQuestions) {
    return refused(key, "holds more than " + std::to_string(kMaxRecentQuestions) + " questions");
  }
  std::vector<RecentQuestion> questions;
  for (const auto& entry : value) {
    if (!entry.is_object()) return refused(key, "each entry must be {question, asked_at}");
    auto question = entry.find("question");
    auto asked_at = entry.find("asked_at");
    // The order of the tests matters: the iterator is compared with end() before it is followed,
    // and the type is checked before get(), which would throw on another type.
    if (question == entry.end() || !question->is_string() || question->get<std::string>().empty()) {
      return refused(key, "each entry needs its question as text");
    }
    if (question->get<std::string>().size() > kQuestionChars) {
      return refused(key, "a question is longer than " + std::to_string(kQuestionChars) + " bytes");
    }
    // A number written as 1e3 or 5.0 counts as floating point in the JSON library and is refused.
    // An integer from 2^63 up turns negative in the conversion to int64_t, so the last test
    // refuses it too.
    if (asked_at == entry.end() || !asked_at->is_number_integer() || asked_at->get<std::int64_t>() < 0) {
      return refused(key, "each entry needs asked_at as a time in milliseconds");
    }
    questions.push_back({question->get<std::string>(), asked_at->get<std::int64_t>()});
  }
  return questions;
}

Result<std::vector<std::string>> read_folders(const json& value) {
  const char* key = "local_folders";
  if (!value.is_array()) return refused(key, "expected a list");
  if (value.size() > kMaxLocalFolders) {
    return refused(key, "holds more than " + std::to_string(kMaxLocalFolders) + " folders");
  }
  std::vector<std::string> folders;
  for (const auto& entry : value) {
    if (!entry.is_string()) return refused(key, "each folder must be text");
    const auto folder = entry.get<std::string>();
    if (folder.size() > kFolderChars)
      return refused(key, "a folder is longer than " + std::to_string(kFolderChars) + " bytes");
    // A path passed on as a C string would end at its first NUL and name another folder, hence the
    // first test.
    if (folder.find('\0') != std::string::npos || !std::filesystem::path(folder).is_absolute()) {
      return refused(key, "a folder must be an absolute path");
    }
    // Drops repeats and keeps the first place: "/a", "/b", "/a" gives "/a", "/b". The comparison
    // is by text, so "/a" and "/a/" stay two folders, and the count limit above has already
    // counted the repeats.
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  return folders;
}

Result<bool> read_switch(const json& value, const char* key) {
  if (!value.is_boolean()) return refused(key, "expected true or false");
  return value.get<bool>();
}

Result<std::string> read_briefing_key(const json& value) {
  const char* key = "seen_briefing";
  if (!value.is_string()) return refused(key, "expected text");
  if (value.get<std::string>().size() > kBriefingKeyChars) {
    return refused(key, "longer than " + std::to_string(kBriefingKeyChars) + " bytes");
  }
  return value.get<std::string>();
}

Result<std::string> read_language(const json& value) {
  const char* key = "language";
  for (const char* known : {"system", "en", "de", "fr"}) {
    // A value that is not text matches no entry and ends in the refusal below.
    if (value.is_string() && value.get<std::string>() == known) return std::string(known);
  }
  return refused(key, "expected \"system\", \"en\", \"de\" or \"fr\"");
}

// Applies one key; an unknown key is an error.
Status apply(Preferences& preferences, const std::string& key, const json& value) {
  // Each branch assigns only once its value has passed, so a refused value leaves `preferences` as
  // it was.
  if (key == "recent_questions") {
    auto questions = read_questions(value);
    if (!questions) return Error{questions.error()};
    preferences.recent_questions = std::move(questions.value());
  } else if (key == "local_folders") {
    auto folders = read_folders(value);
    if (!folders) return Error{folders.error()};
    preferences.local_folders = std::move(folders.value());
  } else if (key == "higher_contrast_text" || key == "briefing_notifications") {
    auto on = read_switch(value, key.c_str());
    if (!on) return Error{on.error()};
    (key == "higher_contrast_text" ? preferences.higher_contrast_text : preferences.briefing_notifications) =
        on.value();
  } else if (key == "appearance") {
    // The name is checked against the known choices but kept as text, the form in which it is
    // stored.
    if (!value.is_string() || !appearance_choice_named(value.get<std::string>())) {
      return refused("appearance", "expected \"system\", \"dark\" or \"light\"");
    }
    preferences.appearance = value.get<std::string>();
  } else if (key == "seen_briefing") {
    auto seen = read_briefing_key(value);
    if (!seen) return Error{seen.error()};
    preferences.seen_briefing = std::move(seen.value());
  } else if (key == "language") {
    auto language = read_language(value);
    if (!language) return Error{language.error()};
    preferences.language = std::move(language.value());
  } else {
    return refused(key.c_str(), "not a preference");
  }
  return ok_status();
}

}  // namespace

Preferences load_preferences(const ConfigStore& store) {
  Preferences preferences;
  auto stored = store.get(kPreferencesKey);
  // Something other than an object under the key reads as all defaults.
  if (!stored || !stored->is_object()) return preferences;
  for (const auto& [key, value] : stored->items()) {
    Preferences trial = preferences;
    if (apply(trial, key, value)) preferences = std::move(trial);  // a damaged entry keeps its default
  }
  return preferences;
}

Result<Preferences> apply_preference_changes(Preferences preferences, const json& changes) {
  if (!changes.is_object()) return Error{"the changes must be an object of preferences"};
  for (const auto& [key, value] : changes.items()) {
    // `preferences` is this function's own copy, so returning here discards the changes already
    // applied. With {"language": "de", "seen_briefing": 5} the language is set first, then lost
    // with the refusal.
    if (auto applied = apply(preferences, key, value); !applied) return Error{applied.error()};
  }
  return preferences;
}

nlohmann::ordered_json preferences_to_json(const Preferences& preferences) {
  // ordered_json keeps keys in the order they are added; plain json would sort them by name.
  nlohmann::ordered_json questions = nlohmann::ordered_json::array();
  for (const auto& entry : preferences.recent_questions) {
    questions.push_back({{"question", entry.question}, {"asked_at", entry.asked_at}});
  }
  // These keys must match the branches of apply(): one written here but unknown there would read
  // back as its default.
  return {
      {"recent_questions", std::move(questions)},
      {"local_folders", preferences.local_folders},
      {"higher_contrast_text", preferences.higher_contrast_text},
      {"briefing_notifications", preferences.briefing_notifications},
      {"seen_briefing", preferences.seen_briefing},
      {"language", preferences.language},
      {"appearance", preferences.appearance},
  };
}

void set_preferences(ConfigStore& store, const Preferences& preferences) {
  // Goes through text to turn the ordered object into the plain json that the store holds.
  json entry = json::parse(preferences_to_json(preferences).dump());
  // A key this version does not read was written by a newer one: it stays.
  bool holds_unknown = false;
  if (auto stored = store.get(kPreferencesKey); stored && stored->is_object()) {
    for (const auto& [key, value] : stored->items()) {
      // The current value wins; only keys that the new entry lacks are carried over from the
      // stored one.
      if (entry.contains(key)) continue;
      entry[key] = value;
      holds_unknown = true;
    }
  }
  // Setting the language to "de" and back to "system" therefore removes the entry again, if all
  // else is at its default and no unknown key is held.
  if (preferences == Preferences{} && !holds_unknown) {
    store.erase(kPreferencesKey);  // a file that never changed them keeps its form
  } else {
    store.set(kPreferencesKey, std::move(entry));
  }
}

void reset_preferences(ConfigStore& store) {
  // Read before the erase, which takes the stored values away. The erase in turn must come before
  // set_preferences(), which would otherwise carry the unknown keys over.
  const Preferences kept = preferences_after_reset(load_preferences(store));
  store.erase(kPreferencesKey);  // what this version cannot read is not known to be the device's: it goes too
  set_preferences(store, kept);
}

Preferences preferences_after_reset(const Preferences& preferences) {
  // Starts from the defaults, so a field that is not copied here is reset; a new preference that
  // should outlast a reset needs its own line.
  Preferences kept;
  kept.higher_contrast_text = preferences.higher_contrast_text;
  kept.language = preferences.language;
  kept.appearance = preferences.appearance;
  return kept;
}

}  // namespace quorix
