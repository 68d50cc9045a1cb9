#pragma once

#include <functional>
#include <string>

#include "bridge/command_registry.h"

namespace quorix {

struct FolderPickerOptions {
  bool directory = true;  // folders, not files
  bool multiple = false;
  std::string title;
};

// Shows the native chooser over the main window and answers, on the event
// loop, with null when cancelled, else one path, or a list with `multiple`.
void show_folder_picker(const FolderPickerOptions& options, Reply done);

}  // namespace quorix
