#include "commands/config_commands.h"

#include "app/manifest.h"
#include "config/config_store.h"
#include "config/stored_config.h"

namespace quorix {
namespace {

CommandResult load_config(const ConfigCommandsContext& context) {
  auto store = ConfigStore::open(context.config_file);
  if (!store) return Error{store.error()};
  return config_to_json(load_stored_config(*store.value(), context.credentials));
}

CommandResult save_config(const ConfigCommandsContext& context, const nlohmann::json& args) {
  auto argument = args.find("config");
  if (argument == args.end()) {
    return argument_error("config", "save_config", "command save_config missing required key config");
  }
  auto config = read_config_lenient(*argument);
  if (!config) return argument_error("config", "save_config", config.error());
  auto store = ConfigStore::open(context.config_file);
  if (!store) return Error{store.error()};
  if (auto saved = store_config(*store.value(), context.credentials, config.value()); !saved) {
    return Error{saved.error()};
  }
  return nlohmann::ordered_json(nullptr);
}

CommandResult reset_config(const ConfigCommandsContext& context) {
  auto store = ConfigStore::open(context.config_file);
  if (!store) return Error{store.error()};
  // The default record has no token, so storing it also removes the credential.
  if (auto saved = store_config(*store.value(), context.credentials, default_config()); !saved) {
    return Error{saved.error()};
  }
  return nlohmann::ordered_json(nullptr);
}

}  // namespace

void add_config_commands(CommandRegistry& registry, ConfigCommandsContext context) {
  auto shared = std::make_shared<ConfigCommandsContext>(std::move(context));
  registry.add_command("load_config",
                       {RunsOn::worker_thread, [shared](const nlohmann::json&) { return load_config(*shared); }});
  registry.add_command("save_config", {RunsOn::worker_thread,
                                       [shared](const nlohmann::json& args) { return save_config(*shared, args); }});
  registry.add_command("reset_config",
                       {RunsOn::worker_thread, [shared](const nlohmann::json&) { return reset_config(*shared); }});
  registry.add_command("get_app_version", {RunsOn::event_loop, [](const nlohmann::json&) -> CommandResult {
                                             return nlohmann::ordered_json(std::string(manifest::kVersion));
                                           }});
}

}  // namespace quorix
