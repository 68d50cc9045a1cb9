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
  // Reads the entry back as the desktop will: its Exec and TryExec must name
  // this program and its arguments, and it must start at login.
  Status check_written_entry() const;

  std::filesystem::path entry_file_;
  std::string executable_;
  std::vector<std::string> arguments_;
};

// The command a launcher runs for an entry's Exec value (string escapes
// already read): split by the shell's quoting, as GLib does, then `%%` read
// as `%`. Empty when it would not run as written: the quoting does not
// close, or it holds a field code the launcher would fill in.
std::vector<std::string> command_of_exec(const std::string& exec);

// The program's path from the target of /proc/self/exe: after an upgrade
// replaced the file under a running program, the link names the old one
// "<path> (deleted)", and the program to start at login is the new one.
std::string program_path_from_exe_link(std::string link_target);

}  // namespace quorix
