#pragma once

#include "platform/save_dialog.h"

namespace quorix {

// GtkFileChooserNative in save mode: the desktop portal's dialog where there
// is one. Event loop only: show() is called there, and `done` runs there.
class GtkSaveDialog final : public SaveDialog {
 public:
  void show(const SaveDialogOptions& options, std::function<void(std::optional<std::string>)> done) override;
};

}  // namespace quorix
