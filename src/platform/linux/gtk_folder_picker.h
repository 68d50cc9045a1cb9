#pragma once

#include "platform/folder_picker.h"

namespace quorix {

// GtkFileChooserNative: the desktop portal's chooser where there is one.
// Event loop only: show() is called there, and `done` runs there.
class GtkFolderPicker final : public FolderPicker {
 public:
  void show(const FolderPickerOptions& options, std::function<void(std::vector<std::string>)> done) override;
};

}  // namespace quorix
