/*
 * Answers the page's reads and changes of preferences from the configuration store. A change runs
 * in a fixed order: load the present values, work out the changed set apart from the store, put it
 * there, save, then tell the listener. An error on the way becomes the answer, and the listener
 * hears nothing.
 */
#include "commands/preference_commands.h"

#include <utility>

#include "config/preferences.h"

namespace quorix {
namespace {

constexpr std::string_view kSave = "save_preferences";

CommandResult save_preferences(ConfigStore& store, const nlohmann::json& args,
                               const std::function<void(const Preferences&)>& kept) {
  auto changes = args.find("changes");
  if (changes == args.end()) return argument_error("changes", kSave, "missing the changes to make");
  // Serves twice: as the base the changes are applied to, and as the state put back when the save
  // fails.
  const Preferences before = load_preferences(store);
  auto after = apply_preference_changes(before, *changes);
  if (!after) return argument_error("changes", kSave, after.error());
  set_preferences(store, after.value());
  if (auto saved = store.save(); !saved) {
    set_preferences(store, before);  // what the page was told failed does not land with a later save
    return Error{saved.error()};
  }
  if (kept) kept(after.value());
  return preferences_to_json(after.value());
}

}  // namespace

void add_preference_commands(CommandRegistry& registry, ConfigStore& store,
                             std::function<void(const Preferences&)> kept) {
  registry.add("load_preferences", command(RunsOn::config_thread, [&store](const nlohmann::json&) {
                 return CommandResult(preferences_to_json(load_preferences(store)));
               }));
  registry.add(std::string(kSave),
               command(RunsOn::config_thread, [&store, kept = std::move(kept)](const nlohmann::json& args) {
                 return save_preferences(store, args, kept);
               }));
}

}  // namespace quorix
