/*
 * Registers the commands that load, save and reset the stored configuration, and one that reports
 * the program's version. The commands that touch the store share the configuration thread, so a
 * load queued after a save sees what the save wrote. Saving reads one JSON object twice, as the
 * configuration record and as the document's settings, and stores both in one call; loading merges
 * the two back into one flat object.
 */
#include "commands/config_commands.h"

#include "config/stored_config.h"
#include "manifest/manifest.h"

namespace quorix {
namespace {

// Every check comes before store_config, so a rejected argument leaves the store and the
// credentials as they were.
CommandResult save_config(ConfigStore& store, CredentialStore& credentials, const nlohmann::json& args) {
  auto argument = args.find("config");
  // find also gives end() when the arguments are not an object, so null or an array gets this same
  // error.
  if (argument == args.end()) {
    return argument_error("config", "save_config", "command save_config missing required key config");
  }
  auto config = read_config_lenient(*argument);
  if (!config) return argument_error("config", "save_config", config.error());
  auto settings = read_document_settings(*argument);
  if (!settings) return argument_error("config", "save_config", settings.error());
  // The credential store keeps C strings: a NUL would cut a secret short.
  const std::pair<const char*, std::string> secrets[] = {{"auth_token", config.value().auth_token.value_or("")},
                                                         {"anthropic_key", settings.value().anthropic_key},
                                                         {"openai_key", settings.value().openai_key}};
  for (const auto& [name, secret] : secrets) {
    // std::string knows its own length, so find sees past a NUL: a five-character secret with a
    // NUL in third place is refused here, not kept as its first two characters. An unset token was
    // turned into empty text above and passes.
    if (secret.find('\0') != std::string::npos) {
      return argument_error("config", "save_config",
                            "`" + std::string(name) + "` holds a NUL character, which cannot be kept");
    }
  }
  if (auto saved = store_config(store, credentials, config.value(), settings.value()); !saved) {
    return Error{saved.error()};
  }
  return nlohmann::ordered_json(nullptr);
}

CommandResult reset_config(ConfigStore& store, CredentialStore& credentials) {
  // The default record and empty settings hold no secret, so storing them
  // also removes every credential.
  if (auto saved = store_config(store, credentials, default_config()); !saved) return Error{saved.error()};
  return nlohmann::ordered_json(nullptr);
}

}  // namespace

void add_config_commands(OperationRegistry& registry, ConfigStore& store, CredentialStore& credentials) {
  registry.add("load_config", command(RunsOn::config_thread, [&store, &credentials](const nlohmann::json&) {
                 auto answer = config_to_json(load_stored_config(store, credentials));
                 const DocumentSettings settings = load_document_settings(store, credentials);
                 // The settings go in after the record's own keys, and the ordered object writes
                 // them in that order.
                 answer["anthropic_key"] = settings.anthropic_key;
                 answer["openai_key"] = settings.openai_key;
                 answer["tenant_id"] = settings.tenant_id;
                 return CommandResult(std::move(answer));
               }));
  registry.add("save_config", command(RunsOn::config_thread, [&store, &credentials](const nlohmann::json& args) {
                 return save_config(store, credentials, args);
               }));
  registry.add("reset_config", command(RunsOn::config_thread, [&store, &credentials](const nlohmann::json&) {
                 return reset_config(store, credentials);
               }));
  registry.add("take_config_notice", command(RunsOn::config_thread, [&store](const nlohmann::json&) {
                 auto unreadable = store.take_unreadable();
                 // Both returns name CommandResult because the lambda declares no return type, and
                 // the types deduced from them must agree.
                 if (!unreadable) return CommandResult(nlohmann::ordered_json(nullptr));
                 return CommandResult(
                     nlohmann::ordered_json{{"reason", unreadable->reason}, {"kept_at", unreadable->kept_at.string()}});
               }));
  // Needs neither the store nor the credentials, so it runs on the event loop and never waits
  // behind configuration work.
  registry.add("get_app_version", command(RunsOn::event_loop, [](const nlohmann::json&) -> CommandResult {
                 return nlohmann::ordered_json(std::string(manifest::kVersion));
               }));
}

}  // namespace quorix
