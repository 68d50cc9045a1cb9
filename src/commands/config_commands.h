#pragma once
// load_config, save_config, reset_config and get_app_version.

#include <filesystem>

#include "bridge/command_registry.h"
#include "platform/credentials.h"

namespace quorix {

struct ConfigCommandsContext {
  std::filesystem::path config_file;
  CredentialStore& credentials;
};

void add_config_commands(CommandRegistry& registry, ConfigCommandsContext context);

}  // namespace quorix
