#pragma once
// Files on a POSIX system. No toolkit headers: the host's unit tests use the
// real thing.

#include <cstddef>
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

// $XDG_STATE_HOME when it is an absolute path, else $HOME/.local/state.
Result<std::filesystem::path> xdg_state_home(const EnvironmentLookup& env);

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share.
Result<std::filesystem::path> xdg_data_home(const EnvironmentLookup& env);

// What a write does when `path` is a symbolic link.
enum class AtALink {
  write_its_target,  // the file the link ends at is replaced; the link stays
  replace_the_link,  // the link itself is replaced by the file; its target is untouched
};

// Writes a temporary file beside `path` (or beside the link's target),
// flushes it to disk and renames it over that name; see
// Files::replace_atomically.
Status write_file_atomically(const std::filesystem::path& path, std::string_view bytes,
                             AtALink at_a_link = AtALink::write_its_target);

// The file a chain of symlinks ends at (`path` itself when it is none).
std::filesystem::path through_symlinks(const std::filesystem::path& path);

Result<std::optional<std::string>> read_regular_file(const std::filesystem::path& path, std::size_t max_bytes);
Result<std::filesystem::path> keep_aside(const std::filesystem::path& path);
void remove_stale_temporaries(const std::filesystem::path& path);

class PosixFiles final : public Files {
 public:
  explicit PosixFiles(EnvironmentLookup env = process_environment) : env_(std::move(env)) {}
  Result<std::filesystem::path> settings_folder() override { return xdg_config_home(env_); }
  Result<std::filesystem::path> state_folder() override { return xdg_state_home(env_); }
  Result<std::filesystem::path> data_folder() override { return xdg_data_home(env_); }
  Status replace_atomically(const std::filesystem::path& path, std::string_view bytes) override {
    return write_file_atomically(path, bytes);
  }
  Result<std::optional<std::string>> read_regular_file(const std::filesystem::path& path,
                                                       std::size_t max_bytes) override {
    return quorix::read_regular_file(path, max_bytes);
  }
  Result<std::filesystem::path> keep_aside(const std::filesystem::path& path) override {
    return quorix::keep_aside(path);
  }
  void remove_stale_temporaries(const std::filesystem::path& path) override { quorix::remove_stale_temporaries(path); }

 private:
  EnvironmentLookup env_;
};

}  // namespace quorix
