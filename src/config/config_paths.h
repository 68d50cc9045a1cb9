#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "common/result.h"

namespace quorix {

using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// "<config home>/com.quorixos.desktop/config.json", where the config home is
// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config.
Result<std::filesystem::path> config_file_path(const EnvironmentLookup& env);

// The same, from the process environment.
Result<std::filesystem::path> config_file_path();

}  // namespace quorix
