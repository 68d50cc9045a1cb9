#include "commands/config_commands.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/preferences.h"
#include "config/stored_config.h"
#include "manifest/manifest.h"
#include "outside/service_address.h"

namespace quorix {
namespace {

// The page's first load_config, answered before the page asks: the keyring
// is the slowest step on the way to a returning user's first view.
struct ReadAhead {
  std::string stored;  // the record the answer was read from
  CommandResult answer;
};

CommandResult load_config(ConfigStore& store, CredentialStore& credentials, UnreadableCredentials& unreadable) {
  finish_interrupted_save(store, credentials);
  QuorixConfig config = load_stored_config(store, credentials, &unreadable);
  // The page builds its requests from the host's reading of the address.
  if (auto reading = read_service_address(config.api_url)) config.api_url = std::move(reading.value());
  const WorkspaceSettings settings = load_workspace_settings(store, credentials, &unreadable);
  auto answer = workspace_to_json(config, settings);
  // The page says the keyring is locked and that these are kept as they are.
  answer["unreadable_credentials"] = nlohmann::ordered_json::array();
  for (const auto& name : unreadable) answer["unreadable_credentials"].push_back(name);
  return CommandResult(std::move(answer));
}

CommandResult save_config(ConfigStore& store, CredentialStore& credentials, UnreadableCredentials& unreadable,
                          const nlohmann::json& args) {
  auto argument = args.find("config");
  if (argument == args.end()) {
    return argument_error("config", "save_config", "command save_config missing required key config");
  }
  auto config = read_config_lenient(*argument);
  if (!config) return argument_error("config", "save_config", config.error());
  auto settings = read_workspace_settings(*argument);
  if (!settings) return argument_error("config", "save_config", settings.error());
  if (auto unkeepable = unkeepable_field(config.value(), settings.value())) {
    return argument_error("config", "save_config", *unkeepable);
  }
  // Kept as the host reads it, or refused with why it cannot be sent.
  auto reading = read_service_address(config.value().api_url);
  if (!reading) return Error{"the service address cannot be used: " + reading.error()};
  config.value().api_url = std::move(reading.value());
  // The credential store keeps C strings: a NUL would cut a secret short.
  std::vector<std::pair<std::string_view, std::string>> secrets;
  for (const auto& field : workspace_fields()) {
    if (!field.secret) continue;
    secrets.emplace_back(field.place, field_text(field, config.value(), settings.value()));
  }
  for (const auto& [name, secret] : secrets) {
    if (secret.find('\0') != std::string::npos) {
      return argument_error("config", "save_config",
                            "`" + std::string(name) + "` holds a NUL character, which cannot be kept");
    }
  }
  if (auto saved = store_config(store, credentials, config.value(), settings.value(), unreadable); !saved) {
    return Error{saved.error()};
  }
  // A secret the page sent has been written: it is known again.
  for (const auto& [name, secret] : secrets) {
    if (!secret.empty()) unreadable.erase(std::string(name));
  }
  return nlohmann::ordered_json(nullptr);
}

CommandResult reset_config(ConfigStore& store, CredentialStore& credentials, UnreadableCredentials& unreadable,
                           const AlsoOnReset& also_on_reset) {
  // The default record and empty settings hold no secret, so storing them
  // also removes every credential, the unreadable ones included: a reset
  // clears them on purpose, and fails if one cannot be removed. The
  // workspace's preferences go in the same write.
  // The reset forgets the service address: requests then go to the default
  // one (kDefaultServiceAddress), where the page, which runs on an empty
  // record after a reset, sends them too.
  reset_preferences(store);
  QuorixConfig reset = default_config();
  reset.api_url.clear();
  if (auto saved = store_config(store, credentials, reset); !saved) return Error{saved.error()};
  unreadable.clear();
  if (also_on_reset) {
    if (auto cleared = also_on_reset(); !cleared) return Error{cleared.error()};
  }
  return nlohmann::ordered_json(nullptr);
}

}  // namespace

ConfigReadAhead add_config_commands(CommandRegistry& registry, ConfigStore& store, CredentialStore& credentials,
                                    AlsoOnReset also_on_reset) {
  // Read and written only on the configuration thread.
  auto unreadable = std::make_shared<UnreadableCredentials>();
  auto read_ahead = std::make_shared<std::optional<ReadAhead>>();
  registry.add("load_config",
               command(RunsOn::config_thread, [&store, &credentials, unreadable, read_ahead](const nlohmann::json&) {
                 // Only while the record is still as it was read.
                 auto ahead = std::exchange(*read_ahead, std::nullopt);
                 if (ahead && ahead->stored == store.text()) return std::move(ahead->answer);
                 return load_config(store, credentials, *unreadable);
               }));
  registry.add("save_config", command(RunsOn::config_thread,
                                      [&store, &credentials, unreadable, read_ahead](const nlohmann::json& args) {
                                        read_ahead->reset();
                                        return save_config(store, credentials, *unreadable, args);
                                      }));
  registry.add("reset_config",
               command(RunsOn::config_thread, [&store, &credentials, unreadable, read_ahead,
                                               also_on_reset = std::move(also_on_reset)](const nlohmann::json&) {
                 read_ahead->reset();
                 return reset_config(store, credentials, *unreadable, also_on_reset);
               }));
  registry.add("take_config_notice", command(RunsOn::config_thread, [&store](const nlohmann::json&) {
                 auto unreadable = store.take_unreadable();
                 if (!unreadable) return CommandResult(nlohmann::ordered_json(nullptr));
                 return CommandResult(
                     nlohmann::ordered_json{{"reason", unreadable->reason}, {"kept_at", unreadable->kept_at.string()}});
               }));
  registry.add("get_app_version", command(RunsOn::event_loop, [](const nlohmann::json&) -> CommandResult {
                 return nlohmann::ordered_json(std::string(manifest::kVersion));
               }));
  return [&store, &credentials, unreadable, read_ahead] {
    std::string stored = store.text();
    *read_ahead = ReadAhead{std::move(stored), load_config(store, credentials, *unreadable)};
  };
}

}  // namespace quorix
