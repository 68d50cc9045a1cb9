/*
 * Walks a login entry through its life in a temporary folder: absent, enabled, checked as text,
 * then disabled twice.
 */
#include "platform/linux/xdg_autostart.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace quorix {
namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(XdgAutostart, EnableWritesALoginEntryWithItsArguments) {
  // The process id keeps test runs that overlap apart; the remove_all below clears what an earlier
  // run with the same id may have left.
  const fs::path folder = fs::temp_directory_path() / ("quorix-autostart-" + std::to_string(getpid()));
  const fs::path entry = folder / "autostart" / "com.quorixos.desktop.desktop";
  fs::remove_all(folder);
  XdgAutostart autostart(entry, "/opt/Quorix Desktop/quorix-desktop", {"--minimized"});

  // First checks that the query itself succeeded, as value() is only meaningful then; the next
  // line checks the answer.
  ASSERT_TRUE(autostart.is_enabled());
  EXPECT_FALSE(autostart.is_enabled().value());
  ASSERT_TRUE(autostart.enable());
  EXPECT_TRUE(autostart.is_enabled().value());
  const std::string text = read_text(entry);
  EXPECT_NE(text.find("[Desktop Entry]\nType=Application\nName=Quorix Desktop\n"), std::string::npos) << text;
  // The path contains a space and must be quoted, while the plain argument stays bare.
  EXPECT_NE(text.find("\nExec=\"/opt/Quorix Desktop/quorix-desktop\" --minimized\n"), std::string::npos) << text;

  ASSERT_TRUE(autostart.disable());
  EXPECT_FALSE(autostart.is_enabled().value());
  EXPECT_TRUE(autostart.disable()) << "disabling twice is fine";
  fs::remove_all(folder);
}

}  // namespace
}  // namespace quorix
