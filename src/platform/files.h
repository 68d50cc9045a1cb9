#pragma once
// The user's files as the program needs them: where settings and the
// device's own state live, and writing a file so that a reader never sees
// half of it.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace quorix {

class Files {
 public:
  virtual ~Files() = default;
  // The user's folder for application settings ($XDG_CONFIG_HOME on Linux).
  virtual Result<std::filesystem::path> settings_folder() = 0;
  // The user's folder for state that belongs to this device and may be lost
  // without harm, such as where the window was ($XDG_STATE_HOME on Linux).
  virtual Result<std::filesystem::path> state_folder() = 0;
  // The user's folder for data the program keeps and the user would miss,
  // such as the conversations ($XDG_DATA_HOME on Linux). A backend without
  // one keeps no such data.
  virtual Result<std::filesystem::path> data_folder() { return Error{"this platform has no folder for kept data"}; }
  // Replaces `path` with `bytes` so that a reader sees either the old file or
  // the new one, never a half-written mix. Creates missing parent folders;
  // a new file is readable by its owner only.
  // A symlink stays a symlink: its target is replaced.
  virtual Status replace_atomically(const std::filesystem::path& path, std::string_view bytes) = 0;
  // The bytes of a regular file, read without ever blocking on it; nothing
  // when the file does not exist; an error when it is not a regular file,
  // cannot be read, or holds more than `max_bytes`.
  virtual Result<std::optional<std::string>> read_regular_file(const std::filesystem::path& path,
                                                               std::size_t max_bytes) = 0;
  // Moves `path` aside under a new name beside it that tells when, and answers
  // that name: for a file the program could not use and must not destroy.
  virtual Result<std::filesystem::path> keep_aside(const std::filesystem::path& path) = 0;
  // Removes the temporary files that interrupted writes of `path` left behind.
  virtual void remove_stale_temporaries(const std::filesystem::path& path) = 0;
};

}  // namespace quorix
