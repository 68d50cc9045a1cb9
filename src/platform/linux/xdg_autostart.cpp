#include "platform/linux/xdg_autostart.h"

#include <glib.h>

#include <optional>
#include <string_view>
#include <vector>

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

// Whether the desktop starts an entry at login: one it can read that was
// not switched off, by the user (Hidden) or by GNOME's own switch.
bool starts_at_login(GKeyFile* entry) {
  constexpr const char* kGroup = "Desktop Entry";
  if (g_key_file_get_boolean(entry, kGroup, "Hidden", nullptr)) return false;
  g_autoptr(GError) error = nullptr;
  const gboolean enabled = g_key_file_get_boolean(entry, kGroup, "X-GNOME-Autostart-enabled", &error);
  return error != nullptr || enabled;  // missing or not a boolean: the desktop's default, on
}

// The entry file as GLib reads it; no value when there is none.
Result<std::optional<std::string>> read_entry(const std::filesystem::path& file) {
  // Ours is a few hundred bytes; a larger file is not a login item.
  constexpr std::size_t kEntryBytes = std::size_t{64} * 1024;
  return read_regular_file(file, kEntryBytes);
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
  // An entry that is a link (to a user's own file, say) is replaced, never written through.
  if (auto written = write_file_atomically(entry_file_, entry, AtALink::replace_the_link); !written) return written;
  // Only what the desktop will read back counts as done.
  if (auto checked = check_written_entry(); !checked) {
    std::error_code ec;
    std::filesystem::remove(entry_file_, ec);
    return checked;
  }
  return ok_status();
}

Status XdgAutostart::check_written_entry() const {
  auto text = read_entry(entry_file_);
  if (!text) return Error{text.error()};
  if (!text.value()) return Error{"the login item was written but is not there"};
  g_autoptr(GKeyFile) entry = g_key_file_new();
  if (!g_key_file_load_from_data(entry, text.value()->data(), text.value()->size(), G_KEY_FILE_NONE, nullptr))
    return Error{"the login item written cannot be read back as a desktop entry"};
  std::vector<std::string> expected{executable_};
  expected.insert(expected.end(), arguments_.begin(), arguments_.end());
  g_autofree gchar* exec = g_key_file_get_string(entry, "Desktop Entry", "Exec", nullptr);
  g_autofree gchar* try_exec = g_key_file_get_string(entry, "Desktop Entry", "TryExec", nullptr);
  if (exec == nullptr || command_of_exec(exec) != expected || try_exec == nullptr || try_exec != executable_)
    return Error{"the login item written does not read back as this program"};
  if (!starts_at_login(entry)) return Error{"the login item written reads back as switched off"};
  return ok_status();
}

Status XdgAutostart::disable() {
  std::error_code ec;
  // Removing a file that does not exist sets no error, so disabling twice succeeds.
  std::filesystem::remove(entry_file_, ec);
  if (ec) return Error{"cannot remove " + entry_file_.string() + ": " + ec.message()};
  return ok_status();
}

Result<bool> XdgAutostart::is_enabled() {
  auto text = read_entry(entry_file_);
  if (!text) return Error{text.error()};
  if (!text.value()) return false;
  g_autoptr(GKeyFile) entry = g_key_file_new();
  // One the desktop cannot read starts nothing.
  if (!g_key_file_load_from_data(entry, text.value()->data(), text.value()->size(), G_KEY_FILE_NONE, nullptr))
    return false;
  return starts_at_login(entry);
}

std::vector<std::string> command_of_exec(const std::string& exec) {
  g_auto(GStrv) argv = nullptr;
  if (!g_shell_parse_argv(exec.c_str(), nullptr, &argv, nullptr)) return {};
  std::vector<std::string> command;
  for (char** argument = argv; *argument != nullptr; ++argument) {
    std::string expanded;
    for (const char* c = *argument; *c != '\0'; ++c) {
      if (*c == '%' && *++c != '%') return {};  // a field code, or a lone `%` at the end
      expanded += *c;
    }
    command.push_back(std::move(expanded));
  }
  return command;
}

std::string program_path_from_exe_link(std::string link_target) {
  constexpr std::string_view kDeleted = " (deleted)";
  if (link_target.ends_with(kDeleted)) link_target.resize(link_target.size() - kDeleted.size());
  return link_target;
}

XdgAutostart XdgAutostart::for_this_program() {
  std::error_code ec;
  auto executable = std::filesystem::read_symlink("/proc/self/exe", ec);
  // The record's rule for the folder (a relative XDG_CONFIG_HOME is ignored),
  // not GLib's, which takes a relative one.
  auto config_home = xdg_config_home(process_environment);
  const std::filesystem::path folder =
      config_home ? config_home.value() : std::filesystem::path(g_get_home_dir()) / ".config";
  return XdgAutostart(folder / "autostart" / (std::string(manifest::kIdentifier) + ".desktop"),
                      ec ? std::string(manifest::kPackageName) : program_path_from_exe_link(executable.string()),
                      {std::string(kLoginStartArgument)});
}

}  // namespace quorix
