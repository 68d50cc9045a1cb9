/*
 * Keeps commands, which return their result, apart from facility operations, which answer through
 * a reply, so one name can exist in both maps.
 */
#include "bridge/command_registry.h"

namespace quorix {

void CommandRegistry::add_command(std::string name, Command command) {
  // Registering a name again replaces its earlier command.
  commands_.insert_or_assign(std::move(name), std::move(command));
}

void CommandRegistry::add_facility_operation(std::string name, FacilityOperation operation) {
  facility_operations_.insert_or_assign(std::move(name), std::move(operation));
}

const Command* CommandRegistry::find_command(const std::string& name) const {
  auto it = commands_.find(name);
  // The pointer leads into the map and stays valid while other names are added.
  return it == commands_.end() ? nullptr : &it->second;
}

const FacilityOperation* CommandRegistry::find_facility_operation(const std::string& name) const {
  auto it = facility_operations_.find(name);
  return it == facility_operations_.end() ? nullptr : &it->second;
}

Error argument_error(std::string_view argument, std::string_view command, std::string_view reason) {
  return Error{"invalid args `" + std::string(argument) + "` for command `" + std::string(command) +
               "`: " + std::string(reason)};
}

Result<std::string> text_argument(const nlohmann::json& args, const char* key, std::string_view command) {
  auto it = args.find(key);
  // Null counts as missing, but an empty string passes. Key "url" of command "save" gives "invalid
  // args `url` for command `save`: command save missing required key url".
  if (it == args.end() || it->is_null()) {
    return argument_error(key, command, "command " + std::string(command) + " missing required key " + key);
  }
  if (!it->is_string()) {
    return argument_error(key, command, std::string("invalid type: ") + it->type_name() + ", expected a string");
  }
  return it->get<std::string>();
}

}  // namespace quorix
