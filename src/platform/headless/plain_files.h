#pragma once
// The settings files with the C++ standard library alone: no locks, no
// ownership checks, no FIFOs to fear. Enough for a start-up without a
// desktop; a desktop backend brings its own (platform/linux/posix_files).

#include "platform/files.h"

namespace quorix {

class PlainFiles final : public Files {
 public:
  // $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config.
  Result<std::filesystem::path> settings_folder() override;
  // $XDG_STATE_HOME, else $HOME/.local/state.
  Result<std::filesystem::path> state_folder() override;
  // $XDG_DATA_HOME when absolute, else $HOME/.local/share.
  Result<std::filesystem::path> data_folder() override;
  Status replace_atomically(const std::filesystem::path& path, std::string_view bytes) override;
  Result<std::optional<std::string>> read_regular_file(const std::filesystem::path& path,
                                                       std::size_t max_bytes) override;
  Result<std::filesystem::path> keep_aside(const std::filesystem::path& path) override;
  void remove_stale_temporaries(const std::filesystem::path& path) override;
};

}  // namespace quorix
