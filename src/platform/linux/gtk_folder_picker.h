#pragma once

#include "platform/folder_picker.h"

namespace quorix {

// GtkFileChooserNative: the desktop portal's chooser where there is one.
class GtkFolderPicker final : public FolderPicker {
 public:
  void show(const FolderPickerOptions& options, std::function<void(std::vector<std::string>)> done) override;
};

}  // namespace quorix
