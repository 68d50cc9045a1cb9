#pragma once
// The page's door to what this device keeps beside the record
// (config/preferences.h):
//   load_preferences  the preferences, every key present
//   save_preferences  {"changes": {key: value, …}}: applies the named keys,
//                     all or none, saves, and answers the preferences

#include <functional>
#include <string>

#include "bridge/command_registry.h"
#include "config/config_store.h"

namespace quorix {

// The store must outlive the registry's use. After each save that lands,
// `language_saved` (if any) hears the preference `language` on the event
// loop, so the host's own texts can follow it at once.
void add_preference_commands(CommandRegistry& registry, ConfigStore& store,
                             std::function<void(const std::string& language)> language_saved = {});

}  // namespace quorix
