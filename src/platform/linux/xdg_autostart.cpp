#include "platform/linux/xdg_autostart.h"

#include <glib.h>

#include "manifest/manifest.h"
#include "platform/linux/posix_files.h"

namespace quorix {
namespace {

// Quotes one Exec argument as the desktop entry format asks.
std::string exec_quote(const std::string& argument) {
  if (argument.find_first_of(" \t\n\"'\\><~|&;$*?#()`") == std::string::npos) return argument;
  std::string quoted = "\"";
  for (char c : argument) {
    // Escaped once for the quoting and once more for the key's string value.
    if (c == '\\')
      quoted += "\\\\\\\\";
    else if (c == '"' || c == '`' || c == '$')
      (quoted += "\\\\") += c;
    else
      quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

XdgAutostart::XdgAutostart(std::filesystem::path entry_file, std::string executable, std::vector<std::string> arguments)
    : entry_file_(std::move(entry_file)), executable_(std::move(executable)), arguments_(std::move(arguments)) {}

Status XdgAutostart::enable() {
  std::string exec = exec_quote(executable_);
  for (const auto& argument : arguments_) exec += " " + exec_quote(argument);
  std::string entry = "[Desktop Entry]\nType=Application\nName=" + std::string(manifest::kProductName) +
                      "\nExec=" + exec + "\nIcon=" + std::string(manifest::kIdentifier) +
                      "\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
  return write_file_atomically(entry_file_, entry);
}

Status XdgAutostart::disable() {
  std::error_code ec;
  std::filesystem::remove(entry_file_, ec);
  if (ec) return Error{"cannot remove " + entry_file_.string() + ": " + ec.message()};
  return ok_status();
}

Result<bool> XdgAutostart::is_enabled() {
  std::error_code ec;
  return std::filesystem::is_regular_file(entry_file_, ec);
}

XdgAutostart XdgAutostart::for_this_program() {
  std::error_code ec;
  auto executable = std::filesystem::read_symlink("/proc/self/exe", ec);
  return XdgAutostart(
      std::filesystem::path(g_get_user_config_dir()) / "autostart" / (std::string(manifest::kIdentifier) + ".desktop"),
      ec ? std::string(manifest::kPackageName) : executable.string(), {std::string(kLoginStartArgument)});
}

}  // namespace quorix
