#pragma once
// The user's files as the configuration store needs them: where settings
// live, and writing a file so that a reader never sees half of it.

#include <filesystem>
#include <string_view>

#include "common/result.h"

namespace quorix {

class Files {
 public:
  virtual ~Files() = default;
  // The user's folder for application settings ($XDG_CONFIG_HOME on Linux).
  virtual Result<std::filesystem::path> settings_folder() = 0;
  // Replaces `path` with `bytes` so that a reader sees either the old file or
  // the new one, never a half-written mix. Creates missing parent folders;
  // a new file is readable by its owner only.
  virtual Status replace_atomically(const std::filesystem::path& path, std::string_view bytes) = 0;
};

}  // namespace quorix
