#pragma once
// The page's door to what this device keeps beside the record
// (config/preferences.h):
//   load_preferences  the preferences, every key present
//   save_preferences  {"changes": {key: value, …}}: applies the named keys,
//                     all or none, saves, and answers the preferences

#include <functional>

#include "bridge/command_registry.h"
#include "config/config_store.h"
#include "config/preferences.h"

namespace quorix {

// The store must outlive the registry's use. `kept`, when given, hears the
// preferences after each save that landed, on the configuration thread.
void add_preference_commands(CommandRegistry& registry, ConfigStore& store,
                             std::function<void(const Preferences&)> kept = {});

}  // namespace quorix
