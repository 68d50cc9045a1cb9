#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quorix {

struct FolderPickerOptions {
  bool directory = true;  // folders, not files
  bool multiple = false;
  std::string title;
};

// The native chooser of folders or files, over the main window.
class FolderPicker {
 public:
  virtual ~FolderPicker() = default;
  // Called on the event loop; `done` runs there once the user has chosen,
  // with the chosen paths, or with none when the user cancelled.
  virtual void show(const FolderPickerOptions& options, std::function<void(std::vector<std::string>)> done) = 0;
};

}  // namespace quorix
