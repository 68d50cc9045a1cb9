#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/autostart.h"

namespace quorix {

// The login item as an XDG autostart entry:
// $XDG_CONFIG_HOME/autostart/<identifier>.desktop.
class XdgAutostart : public Autostart {
 public:
  XdgAutostart(std::filesystem::path entry_file, std::string executable, std::vector<std::string> arguments);
  Status enable() override;
  Status disable() override;
  Result<bool> is_enabled() override;

  // The entry for the running program. It starts the program as any other
  // start does, window shown: a hidden start would leave no way back on a
  // desktop without a tray.
  static XdgAutostart for_this_program();

 private:
  std::filesystem::path entry_file_;
  std::string executable_;
  std::vector<std::string> arguments_;
};

}  // namespace quorix
