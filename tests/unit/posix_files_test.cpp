/*
 * Checks which settings folder is chosen for a given environment: an absolute XDG_CONFIG_HOME
 * wins, and an unset, empty or relative one gives way to .config under HOME.
 */
#include "platform/linux/posix_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quorix {
namespace {

struct PathCase {
  std::optional<std::string> xdg_config_home, home;
  // Empty when neither variable is set, which has to be an error.
  std::optional<std::string> expected;
};

TEST(PosixFiles, TheSettingsFolderFollowsTheXdgRules) {
  for (const auto& c : std::vector<PathCase>{
           {"/x/conf", "/home/u", "/x/conf"},
           {std::nullopt, "/home/u", "/home/u/.config"},
           {"", "/home/u", "/home/u/.config"},
           {"relative/conf", "/home/u", "/home/u/.config"},
           {std::nullopt, std::nullopt, std::nullopt},
       }) {
    // The lookup is passed in, so the process's own environment plays no part.
    auto path = xdg_config_home(
        [&](const char* name) { return std::string(name) == "XDG_CONFIG_HOME" ? c.xdg_config_home : c.home; });
    if (c.expected) {
      ASSERT_TRUE(path);
      EXPECT_EQ(path.value(), *c.expected);
    } else {
      EXPECT_FALSE(path);
    }
  }
}

}  // namespace
}  // namespace quorix
