/*
 * Reads one preference straight from the settings file, without a store. Each step that finds
 * nothing usable, from a missing file to an unknown name, ends in kDefaultAppearance.
 */
#include "config/kept_appearance.h"

#include <nlohmann/json.hpp>

#include "config/config_store.h"
#include "config/preferences.h"

namespace quorix {

AppearanceChoice kept_appearance(Files& files, const std::filesystem::path& config_file) {
  auto text = files.read_regular_file(config_file, ConfigStore::kMaxFileBytes);
  if (!text || !text.value()) return kDefaultAppearance;
  // With exceptions off, bad text gives a discarded value, which the is_object() test then turns
  // away.
  const auto map = nlohmann::json::parse(*text.value(), nullptr, /*allow_exceptions=*/false);
  if (!map.is_object()) return kDefaultAppearance;
  const auto preferences = map.find(kPreferencesKey);
  if (preferences == map.end() || !preferences->is_object()) return kDefaultAppearance;
  const auto appearance = preferences->find("appearance");
  if (appearance == preferences->end() || !appearance->is_string()) return kDefaultAppearance;
  return appearance_choice_named(appearance->get<std::string>()).value_or(kDefaultAppearance);
}

}  // namespace quorix
