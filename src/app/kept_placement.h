#pragma once
// Where the window was left, kept on this device between runs: in the state
// folder, beside nothing of the workspace, so a reset of the workspace or a
// new configuration file leaves it as it is.

#include <cstddef>
#include <filesystem>
#include <optional>

#include "platform/files.h"
#include "window/window_placement.h"

namespace quorix {

class KeptPlacement {
 public:
  // Far more than the file ever holds; anything larger is not ours.
  static constexpr std::size_t kMaxFileBytes = 4096;

  // The file is "<state folder>/com.quorixos.desktop/window.json"; without a
  // state folder nothing is read or kept.
  explicit KeptPlacement(Files& files);

  // The placement the last run left, or nothing: no file, or one the program
  // cannot use (damaged, cut short, not a regular file, absurd), which is
  // left for the next keep() to replace.
  std::optional<WindowPlacement> read();

  // Replaces the file atomically; an error says why it could not.
  Status keep(const WindowPlacement& placement);

 private:
  Files& files_;
  std::optional<std::filesystem::path> file_;
};

}  // namespace quorix
