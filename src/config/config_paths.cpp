#include "config/config_paths.h"

#include <cstdlib>

#include "app/manifest.h"

namespace quorix {

Result<std::filesystem::path> config_file_path(const EnvironmentLookup& env) {
  std::filesystem::path base;
  // A relative XDG_CONFIG_HOME is invalid and must be ignored.
  if (auto xdg = env("XDG_CONFIG_HOME"); xdg && !xdg->empty() && xdg->front() == '/') {
    base = *xdg;
  } else if (auto home = env("HOME"); home && !home->empty()) {
    base = std::filesystem::path(*home) / ".config";
  } else {
    return Error{"cannot find the configuration folder: neither XDG_CONFIG_HOME nor HOME is set"};
  }
  return base / manifest::kIdentifier / "config.json";
}

Result<std::filesystem::path> config_file_path() {
  return config_file_path([](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  });
}

}  // namespace quorix
