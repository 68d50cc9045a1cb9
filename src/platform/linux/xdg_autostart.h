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

  // The entry for the running program: a login start ("--minimized"), which
  // waits behind the tray icon when a tray shows it.
  static XdgAutostart for_this_program();

 private:
  std::filesystem::path entry_file_;
  std::string executable_;
  std::vector<std::string> arguments_;
};

// The program's path from the target of /proc/self/exe: after an upgrade
// replaced the file under a running program, the link names the old one
// "<path> (deleted)", and the program to start at login is the new one.
std::string program_path_from_exe_link(std::string link_target);

}  // namespace quorix
