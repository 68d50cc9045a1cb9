#pragma once
// Files on a POSIX system. No toolkit headers: the host's unit tests use the
// real thing.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace quorix {

using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The process environment.
std::optional<std::string> process_environment(const char* name);

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config.
Result<std::filesystem::path> xdg_config_home(const EnvironmentLookup& env);

// Writes a temporary file beside `path`, flushes it to disk and renames it
// over `path`; see Files::replace_atomically.
Status write_file_atomically(const std::filesystem::path& path, std::string_view bytes);

class PosixFiles final : public Files {
 public:
  explicit PosixFiles(EnvironmentLookup env = process_environment) : env_(std::move(env)) {}
  Result<std::filesystem::path> settings_folder() override { return xdg_config_home(env_); }
  Status replace_atomically(const std::filesystem::path& path, std::string_view bytes) override {
    return write_file_atomically(path, bytes);
  }

 private:
  EnvironmentLookup env_;
};

}  // namespace quorix
