#include "platform/linux/posix_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quorix {
namespace {

struct PathCase {
  const char* variable;  // the folder's own: XDG_CONFIG_HOME, XDG_STATE_HOME or XDG_DATA_HOME
  std::optional<std::string> xdg, home;
  // Empty when neither variable is set, which has to be an error.
  std::optional<std::string> expected;
};

TEST(PosixFiles, TheSettingsAndStateFoldersFollowTheXdgRules) {
  for (const auto& c : std::vector<PathCase>{
           {"XDG_CONFIG_HOME", "/x/conf", "/home/u", "/x/conf"},
           {"XDG_CONFIG_HOME", std::nullopt, "/home/u", "/home/u/.config"},
           {"XDG_CONFIG_HOME", "", "/home/u", "/home/u/.config"},
           {"XDG_CONFIG_HOME", "relative/conf", "/home/u", "/home/u/.config"},
           {"XDG_CONFIG_HOME", std::nullopt, std::nullopt, std::nullopt},
           {"XDG_STATE_HOME", "/x/state", "/home/u", "/x/state"},
           {"XDG_STATE_HOME", std::nullopt, "/home/u", "/home/u/.local/state"},
           {"XDG_STATE_HOME", "relative/state", "/home/u", "/home/u/.local/state"},
           {"XDG_STATE_HOME", std::nullopt, std::nullopt, std::nullopt},
           {"XDG_DATA_HOME", "/x/data", "/home/u", "/x/data"},
           {"XDG_DATA_HOME", "relative/data", "/home/u", "/home/u/.local/share"},
       }) {
    const std::string variable = c.variable;
    const auto folder_of = variable == "XDG_CONFIG_HOME"  ? xdg_config_home
                           : variable == "XDG_STATE_HOME" ? xdg_state_home
                                                          : xdg_data_home;
    // Every other variable points elsewhere: each folder reads its own.
    auto path = folder_of([&](const char* name) -> std::optional<std::string> {
      if (std::string(name) == c.variable) return c.xdg;
      if (std::string(name) == "HOME") return c.home;
      return "/the/other/folder";
    });
    if (c.expected) {
      ASSERT_TRUE(path) << c.variable;
      EXPECT_EQ(path.value(), *c.expected);
    } else {
      EXPECT_FALSE(path) << c.variable;
    }
  }
}

}  // namespace
}  // namespace quorix
