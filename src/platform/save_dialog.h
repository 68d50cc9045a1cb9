#pragma once

#include <functional>
#include <optional>
#include <string>

namespace quorix {

struct SaveDialogOptions {
  std::string title;
  std::string suggested_name;  // a file name, no folder
};

// The desktop's dialog that asks where to save a file, over the main window.
// It asks before a chosen file is replaced.
class SaveDialog {
 public:
  virtual ~SaveDialog() = default;
  // Called on the event loop; `done` runs there once, with the chosen
  // absolute path, or nothing when the user cancelled.
  virtual void show(const SaveDialogOptions& options, std::function<void(std::optional<std::string>)> done) = 0;
};

}  // namespace quorix
