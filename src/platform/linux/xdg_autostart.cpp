#include "platform/linux/xdg_autostart.h"

#include <glib.h>

#include <string_view>

#include "manifest/manifest.h"
#include "platform/linux/posix_files.h"

namespace quorix {
namespace {

// One Exec argument: quoted when it holds a reserved character, and inside
// the quotes `"`, `` ` ``, `$` and `\` escaped; a literal `%` is always `%%`,
// since a lone one starts a field code. Not yet escaped as a string value.
std::string exec_argument(const std::string& argument) {
  std::string escaped;
  for (char c : argument) {
    if (c == '%')
      escaped += "%%";
    else if (c == '"' || c == '`' || c == '$' || c == '\\')
      (escaped += '\\') += c;
    else
      escaped += c;
  }
  if (argument.empty() || argument.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != std::string::npos)
    return '"' + escaped + '"';
  // Unquoted, only `%` needed escaping: none of the others is there.
  return escaped;
}

// A value of string type: backslashes doubled, line breaks and tabs as
// escapes, a leading space kept. Non-ASCII stays as UTF-8.
std::string string_value(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '\\')
      escaped += "\\\\";
    else if (c == '\n')
      escaped += "\\n";
    else if (c == '\t')
      escaped += "\\t";
    else if (c == '\r')
      escaped += "\\r";
    else
      escaped += c;
  }
  if (!escaped.empty() && escaped.front() == ' ') escaped.replace(0, 1, "\\s");
  return escaped;
}

// What a desktop entry cannot hold: text that is not UTF-8, and control
// characters other than the three that have escapes.
bool fits_an_entry(const std::string& text) {
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return false;
  for (unsigned char c : text)
    if ((c < 0x20 && c != '\n' && c != '\t' && c != '\r') || c == 0x7f) return false;
  return true;
}

}  // namespace

XdgAutostart::XdgAutostart(std::filesystem::path entry_file, std::string executable, std::vector<std::string> arguments)
    : entry_file_(std::move(entry_file)), executable_(std::move(executable)), arguments_(std::move(arguments)) {}

Status XdgAutostart::enable() {
  // The path is not in the message: it may not be UTF-8, which the reply to the page must be.
  if (!fits_an_entry(executable_))
    return Error{"a login item cannot name the program's path: it is not plain UTF-8 text"};
  std::string exec = exec_argument(executable_);
  for (const auto& argument : arguments_) {
    if (!fits_an_entry(argument)) return Error{"a login item cannot hold the argument: it is not plain UTF-8 text"};
    exec += " " + exec_argument(argument);
  }
  // TryExec: once the program is gone the login item is skipped, not run and
  // failed at every login.
  std::string entry = "[Desktop Entry]\nType=Application\nName=" + std::string(manifest::kProductName) +
                      "\nTryExec=" + string_value(executable_) + "\nExec=" + string_value(exec) +
                      "\nIcon=" + std::string(manifest::kIdentifier) +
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

std::string program_path_from_exe_link(std::string link_target) {
  constexpr std::string_view kDeleted = " (deleted)";
  if (link_target.ends_with(kDeleted)) link_target.resize(link_target.size() - kDeleted.size());
  return link_target;
}

XdgAutostart XdgAutostart::for_this_program() {
  std::error_code ec;
  auto executable = std::filesystem::read_symlink("/proc/self/exe", ec);
  return XdgAutostart(
      std::filesystem::path(g_get_user_config_dir()) / "autostart" / (std::string(manifest::kIdentifier) + ".desktop"),
      ec ? std::string(manifest::kPackageName) : program_path_from_exe_link(executable.string()),
      {std::string(kLoginStartArgument)});
}

}  // namespace quorix
