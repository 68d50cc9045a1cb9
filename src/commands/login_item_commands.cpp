/*
 * Reads and changes whether the program starts at login, through the given Autostart. Both
 * commands run on the configuration thread and end in the same status answer, so a change is
 * confirmed by reading the state back.
 */
#include "commands/login_item_commands.h"

namespace quorix {
namespace {

constexpr std::string_view kSet = "set_login_item";

CommandResult status_of(Autostart& autostart) {
  auto enabled = autostart.is_enabled();
  // Failing to read the state is an error, not "enabled": false, so the page can tell unknown from
  // off.
  if (!enabled) return Error{"cannot tell whether Quorix starts at login: " + enabled.error()};
  return nlohmann::ordered_json{{"enabled", enabled.value()}};
}

CommandResult set_login_item(Autostart& autostart, const nlohmann::json& args) {
  auto enabled = args.find("enabled");
  // A missing value must be caught before it is read; 1 or "true" is refused too, as neither is a
  // JSON boolean.
  if (enabled == args.end() || !enabled->is_boolean()) return argument_error("enabled", kSet, "expected true or false");
  if (enabled->get<bool>()) {
    if (auto done = autostart.enable(); !done) return Error{"cannot start Quorix at login: " + done.error()};
  } else {
    if (auto done = autostart.disable(); !done) return Error{"cannot stop Quorix starting at login: " + done.error()};
  }
  return status_of(autostart);
}

}  // namespace

void add_login_item_commands(CommandRegistry& registry, Autostart& autostart) {
  registry.add("login_item_status",
               command(RunsOn::config_thread, [&autostart](const nlohmann::json&) { return status_of(autostart); }));
  registry.add(std::string(kSet), command(RunsOn::config_thread, [&autostart](const nlohmann::json& args) {
                 return set_login_item(autostart, args);
               }));
}

}  // namespace quorix
