/*
 * Builds command records, keeps them by name and words argument errors. A function that returns
 * its result is wrapped to call a reply instead, so the bridge can run every record the same way.
 */
#include "bridge/command_registry.h"

namespace quorix {

Command command(RunsOn runs_on, std::function<CommandResult(const nlohmann::json& args)> run) {
  return {runs_on, Access::every_window,
          [run = std::move(run)](const nlohmann::json& args, const Reply& reply) { reply(run(args)); }, nullptr};
}

Command command(RunsOn runs_on, std::function<CommandResult(const nlohmann::json& args)> run,
                std::function<CommandResult(CommandResult)> finish) {
  Command made = command(runs_on, std::move(run));
  made.then_on_event_loop = std::move(finish);
  return made;
}

Command main_window_facility(std::function<void(const nlohmann::json& args, Reply reply)> run) {
  return {RunsOn::event_loop, Access::main_window, std::move(run), nullptr};
}

void CommandRegistry::add(std::string name, Command command) {
  // A later registration under the same name replaces the earlier one.
  commands_.insert_or_assign(std::move(name), std::move(command));
}

// The pointer leads into the map and stays valid while other names are added.
const Command* CommandRegistry::find(std::string_view name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

Error argument_error(std::string_view argument, std::string_view command, std::string_view reason) {
  return Error{"invalid args `" + std::string(argument) + "` for command `" + std::string(command) +
               "`: " + std::string(reason)};
}

// Null counts as missing, but an empty string passes. The number 5 for `id` of `open` gives
// "invalid args `id` for command `open`: invalid type: number, expected a string".
Result<std::string> text_argument(const nlohmann::json& args, const char* key, std::string_view command) {
  auto it = args.find(key);
  if (it == args.end() || it->is_null()) {
    return argument_error(key, command, "command " + std::string(command) + " missing required key " + key);
  }
  if (!it->is_string()) {
    return argument_error(key, command, std::string("invalid type: ") + it->type_name() + ", expected a string");
  }
  return it->get<std::string>();
}

}  // namespace quorix
