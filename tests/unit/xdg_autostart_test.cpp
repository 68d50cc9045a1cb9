/*
 * Checks the login entry that XdgAutostart writes, reads and removes, using real files in a
 * temporary folder. Written entries are judged as exact text, as GLib parses them back, and by
 * desktop-file-validate, so a mistake in escaping has to get past three independent readers.
 * Further tests start from entries or links already in place, from changed environment variables,
 * and from bare strings given to the parsing helpers. The environment and the current directory
 * belong to the whole process, so the test that changes them puts them back before it asserts.
 */
#include "platform/linux/xdg_autostart.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace quorix {
namespace {

namespace fs = std::filesystem;

// Gives an empty string when the file can't be opened, so a missing entry shows up as a failed
// text search rather than as an error here.
std::string read_text(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A folder of its own under the temporary folder, removed at the end.
struct TemporaryFolder {
  // The process id keeps test processes running at the same time apart. Tests within one process
  // share the path, which is why the constructor clears it as well.
  fs::path path = fs::temp_directory_path() / ("quorix-autostart-" + std::to_string(getpid()));
  // Only removes, never creates: a test that needs the folder before enable() has run must create
  // it itself.
  TemporaryFolder() { fs::remove_all(path); }
  ~TemporaryFolder() { fs::remove_all(path); }
};

TEST(XdgAutostart, EnableWritesALoginEntryWithItsArguments) {
  TemporaryFolder folder;
  const fs::path entry = folder.path / "autostart" / "com.quorixos.desktop.desktop";
  XdgAutostart autostart(entry, "/opt/Quorix Desktop/quorix-desktop", {"--minimized"});

  // The result has two layers: its truth says whether the state could be read, and value() says
  // whether autostart is on. A missing entry is a successful read of "off".
  ASSERT_TRUE(autostart.is_enabled());
  EXPECT_FALSE(autostart.is_enabled().value());
  ASSERT_TRUE(autostart.enable());
  EXPECT_TRUE(autostart.is_enabled().value());
  const std::string text = read_text(entry);
  EXPECT_NE(text.find("[Desktop Entry]\nType=Application\nName=Quorix Desktop\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nExec=\"/opt/Quorix Desktop/quorix-desktop\" --minimized\n"), std::string::npos) << text;

  ASSERT_TRUE(autostart.disable());
  EXPECT_FALSE(autostart.is_enabled().value());
  EXPECT_TRUE(autostart.disable()) << "disabling twice is fine";
}

// The program's path as GLib's launchers read the entry back: the string
// value, then `%%` as `%`, then the quoting (the shell's double quotes).
std::vector<std::string> command_read_back(GKeyFile* file) {
  // This call undoes the key file's own escaping, the outer layer: `\\"` in the file comes back as
  // `\"`, which the shell parsing below turns into `"`.
  g_autofree gchar* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr);
  if (exec == nullptr) return {};
  std::string expanded;
  for (const char* c = exec; *c != '\0'; ++c) {
    // Skips the first of two percent signs, so `100%%/` becomes `100%/`. A lone `%` is kept as it
    // is; at the end of the string c[1] is just the terminator.
    if (c[0] == '%' && c[1] == '%') ++c;
    expanded += *c;
  }
  g_auto(GStrv) argv = nullptr;
  // Fails on an unclosed quote, for example. The empty vector returned then can't equal an
  // expected command, so the caller's comparison fails.
  if (!g_shell_parse_argv(expanded.c_str(), nullptr, &argv, nullptr)) return {};
  // Builds the vector from a pointer range, copying each argument before argv is freed on return.
  return {argv, argv + g_strv_length(argv)};
}

// desktop-file-validate's complaints about the entry, empty when it is valid.
std::string validator_complaints(const fs::path& entry) {
  // G_SPAWN_DEFAULT does not search PATH, so the macro has to expand to the program's path, not
  // just its name.
  const gchar* argv[] = {QUORIX_DESKTOP_FILE_VALIDATE, entry.c_str(), nullptr};
  g_autofree gchar* out = nullptr;
  g_autofree gchar* err = nullptr;
  gint status = 0;
  if (!g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, &out, &err, &status,
                    nullptr))
    return "desktop-file-validate did not run";
  // Both streams count, so a mere warning fails the test even if the validator exits with success.
  std::string complaints = std::string(out) + err;
  // A failing exit without any output must not look like a valid entry.
  if (!g_spawn_check_wait_status(status, nullptr) && complaints.empty())
    complaints = "exit status " + std::to_string(status);
  return complaints;
}

struct LoginEntryCase {
  std::string path;
  std::string exec_line;  // as written in the file
  // TryExec is a plain string, not a command line: no quotes and no doubled `%`, only the key
  // file's escaping. A backslash is thus written twice here but four times in Exec, where quoting
  // doubles it first and the key file's escaping doubles it again.
  std::string try_exec_line;
};

TEST(XdgAutostart, TheProgramsPathIsQuotedSoLaunchersRunItAndSkipItOnceItIsGone) {
  const LoginEntryCase cases[] = {
      {"/usr/bin/quorix-desktop", "Exec=/usr/bin/quorix-desktop --minimized", "TryExec=/usr/bin/quorix-desktop"},
      {"/opt/Quorix Desktop/quorix-desktop", R"(Exec="/opt/Quorix Desktop/quorix-desktop" --minimized)",
       "TryExec=/opt/Quorix Desktop/quorix-desktop"},
      {"/opt/100%/quorix-desktop", "Exec=/opt/100%%/quorix-desktop --minimized", "TryExec=/opt/100%/quorix-desktop"},
      {"/opt/Quorix 100% \"beta\"/quorix-desktop", R"(Exec="/opt/Quorix 100%% \\"beta\\"/quorix-desktop" --minimized)",
       R"(TryExec=/opt/Quorix 100% "beta"/quorix-desktop)"},
      {"/home/o'neil/apps/quorix-desktop", R"(Exec="/home/o'neil/apps/quorix-desktop" --minimized)",
       "TryExec=/home/o'neil/apps/quorix-desktop"},
      {"/srv/$HOME/`id`/quorix-desktop", R"(Exec="/srv/\\$HOME/\\`id\\`/quorix-desktop" --minimized)",
       "TryExec=/srv/$HOME/`id`/quorix-desktop"},
      {R"(/mnt/back\slash/quorix-desktop)", R"(Exec="/mnt/back\\\\slash/quorix-desktop" --minimized)",
       R"(TryExec=/mnt/back\\slash/quorix-desktop)"},
      {"/opt/tab\there/quorix-desktop", R"(Exec="/opt/tab\there/quorix-desktop" --minimized)",
       R"(TryExec=/opt/tab\there/quorix-desktop)"},
      {"/opt/Bürowerkzeuge/クオリクス/quorix-desktop", "Exec=/opt/Bürowerkzeuge/クオリクス/quorix-desktop --minimized",
       "TryExec=/opt/Bürowerkzeuge/クオリクス/quorix-desktop"},
      {"/opt/100%u/quorix-desktop", "Exec=/opt/100%%u/quorix-desktop --minimized", "TryExec=/opt/100%u/quorix-desktop"},
      {"/opt/pct%/quorix-desktop", "Exec=/opt/pct%%/quorix-desktop --minimized", "TryExec=/opt/pct%/quorix-desktop"},
      {"/opt/new\nline/quorix-desktop", R"(Exec="/opt/new\nline/quorix-desktop" --minimized)",
       R"(TryExec=/opt/new\nline/quorix-desktop)"},
  };
  TemporaryFolder folder;
  const fs::path entry = folder.path / "autostart" / "com.quorixos.desktop.desktop";
  // The folder is not cleared between cases, so from the second one on enable() also has to
  // replace the previous entry.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ASSERT_TRUE(XdgAutostart(entry, c.path, {"--minimized"}).enable());
    const std::string text = read_text(entry);
    // The newlines on both sides force a whole-line match, so `Exec=` can't be found inside
    // `TryExec=`.
    EXPECT_NE(text.find("\n" + c.exec_line + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n" + c.try_exec_line + "\n"), std::string::npos) << text;

    g_autoptr(GKeyFile) file = g_key_file_new();
    ASSERT_TRUE(g_key_file_load_from_file(file, entry.c_str(), G_KEY_FILE_NONE, nullptr)) << text;
    EXPECT_EQ(command_read_back(file), (std::vector<std::string>{c.path, "--minimized"})) << text;
    g_autofree gchar* try_exec = g_key_file_get_string(file, "Desktop Entry", "TryExec", nullptr);
    EXPECT_STREQ(try_exec, c.path.c_str()) << text;
    EXPECT_EQ(validator_complaints(entry), "") << text;
  }
}

TEST(XdgAutostart, APathNoEntryCanHoldIsRefusedAndNothingIsWritten) {
  TemporaryFolder folder;
  const fs::path entry = folder.path / "autostart" / "com.quorixos.desktop.desktop";
  // The byte 0xE9 followed by `t` or `/` is not valid UTF-8. The bell character is valid UTF-8 but
  // a control character, and is refused with the same message, while the tab and newline in the
  // test above are accepted.
  const std::string paths[] = {"/opt/latin1-\xe9t\xe9/quorix-desktop", "/opt/bell\a/quorix-desktop"};
  for (const auto& path : paths) {
    SCOPED_TRACE(path);
    XdgAutostart autostart(entry, path, {"--minimized"});
    const Status enabled = autostart.enable();
    ASSERT_FALSE(enabled);
    EXPECT_NE(enabled.error().find("not plain UTF-8 text"), std::string::npos) << enabled.error();
    EXPECT_FALSE(autostart.is_enabled().value());
  }
}

struct EntryInPlace {
  std::string name;
  std::string text;  // the entry's, or its link target's
  bool is_a_link;
  bool reads_as_enabled;
};

TEST(XdgAutostart, AnEntryInPlaceReadsAsTheDesktopSeesItAndEnablingReplacesItNeverALinksTarget) {
  // Has neither Hidden nor the GNOME key; the last case shows that such an entry counts as on.
  const std::string on = "[Desktop Entry]\nType=Application\nName=Q\nExec=quorix-desktop\n";
  const EntryInPlace cases[] = {
      {"switched off by the user", on + "Hidden=true\n", false, false},
      {"switched off by GNOME", on + "X-GNOME-Autostart-enabled=false\n", false, false},
      {"on", on + "X-GNOME-Autostart-enabled=true\n", false, true},
      {"a link to a user's notes", "Buy milk.\n", true, false},
      {"a link to an entry that is on", on, true, true},
  };
  TemporaryFolder folder;
  const fs::path entry = folder.path / "autostart" / "com.quorixos.desktop.desktop";
  const fs::path target = folder.path / "notes.txt";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's entry and target, since an entry may be a plain file in one case
    // and a link in the next.
    fs::remove_all(folder.path);
    fs::create_directories(entry.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // anything reads it.
    std::ofstream(c.is_a_link ? target : entry) << c.text;
    if (c.is_a_link) fs::create_symlink(target, entry);
    XdgAutostart autostart(entry, "/usr/bin/quorix-desktop", {"--minimized"});

    ASSERT_TRUE(autostart.is_enabled());
    EXPECT_EQ(autostart.is_enabled().value(), c.reads_as_enabled);
    ASSERT_TRUE(autostart.enable());
    EXPECT_TRUE(autostart.is_enabled().value());
    EXPECT_FALSE(fs::is_symlink(entry));
    EXPECT_NE(read_text(entry).find("\nX-GNOME-Autostart-enabled=true\n"), std::string::npos) << read_text(entry);
    // The old text is replaced, not merged: a leftover `Hidden=true` would keep the entry switched
    // off.
    EXPECT_EQ(read_text(entry).find("Hidden"), std::string::npos) << read_text(entry);
    if (c.is_a_link) {
      EXPECT_EQ(read_text(target), c.text);
    }
  }
}

// One environment variable set for a test's length, then as it was.
struct ScopedVariable {
  std::string name;
  // Empty means the variable was not set, which the destructor restores by unsetting it rather
  // than by setting an empty value.
  std::optional<std::string> was;
  ScopedVariable(std::string variable, const std::string& value) : name(std::move(variable)) {
    // The old value is copied before setenv, which may invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name.c_str())) was = old;
    setenv(name.c_str(), value.c_str(), 1);
  }
  ~ScopedVariable() { was ? setenv(name.c_str(), was->c_str(), 1) : unsetenv(name.c_str()); }
};

TEST(XdgAutostart, ARelativeConfigFolderIsIgnoredAsTheRecordIgnoresIt) {
  TemporaryFolder folder;
  fs::create_directories(folder.path);
  const fs::path was_in = fs::current_path();
  // A relative path would resolve inside the temporary folder from here, so a wrongly used
  // `relative-config` would appear where the last check looks for it.
  fs::current_path(folder.path);
  Status enabled = ok_status();
  {
    ScopedVariable home("HOME", folder.path.string());
    ScopedVariable config_home("XDG_CONFIG_HOME", "relative-config");
    enabled = XdgAutostart::for_this_program().enable();
  }
  // Comes before the assertion, which leaves the test on failure, and before the folder that is
  // now the current directory gets removed.
  fs::current_path(was_in);
  ASSERT_TRUE(enabled) << enabled.error();
  EXPECT_TRUE(fs::is_regular_file(folder.path / ".config/autostart/com.quorixos.desktop.desktop"));
  EXPECT_FALSE(fs::exists(folder.path / "relative-config"));
}

// How enable() reads its entry back before it answers: a field code or an
// unclosed quote runs nothing as written, and a bare newline splits the path.
TEST(XdgAutostart, AnExecValueReadsAsTheCommandALauncherRuns) {
  using Command = std::vector<std::string>;
  // An empty command means that nothing can be run. Unlike command_read_back, which keeps a lone
  // `%`, command_of_exec turns down both `%u` and `%/`.
  const std::pair<std::string, Command> cases[] = {
      {"/usr/bin/quorix-desktop --minimized", {"/usr/bin/quorix-desktop", "--minimized"}},
      {R"("/opt/Quorix 100%% \"beta\"/quorix-desktop" --minimized)",
       {R"(/opt/Quorix 100% "beta"/quorix-desktop)", "--minimized"}},
      {"\"/opt/new\nline/quorix-desktop\" --minimized", {"/opt/new\nline/quorix-desktop", "--minimized"}},
      {"/opt/100%u/quorix-desktop --minimized", {}},
      {"/opt/pct%/quorix-desktop --minimized", {}},
      {"/opt/new\nline/quorix-desktop --minimized", {"/opt/new", "line/quorix-desktop", "--minimized"}},
      {"\"/opt/unclosed/quorix-desktop --minimized", {}},
  };
  for (const auto& [exec, command] : cases) EXPECT_EQ(command_of_exec(exec), command) << exec;
}

TEST(XdgAutostart, TheRunningProgramIsNamedByItsPathEvenOnceAnUpgradeReplacedIt) {
  // Linux adds ` (deleted)` to the target of /proc/self/exe once the file is unlinked. Only that
  // ending is dropped; the same words in the middle of a path belong to a folder's name and stay.
  const std::pair<std::string, std::string> cases[] = {
      {"/usr/bin/quorix-desktop", "/usr/bin/quorix-desktop"},
      {"/usr/bin/quorix-desktop (deleted)", "/usr/bin/quorix-desktop"},
      {"/opt/Quorix (deleted) Desktop/quorix-desktop", "/opt/Quorix (deleted) Desktop/quorix-desktop"},
  };
  for (const auto& [link_target, path] : cases) EXPECT_EQ(program_path_from_exe_link(link_target), path) << link_target;
}

}  // namespace
}  // namespace quorix
