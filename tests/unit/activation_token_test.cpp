/*
 * Checks which token the program presents when its window asks to come forward, and how that token
 * is taken from the environment. The first test runs a table of inputs through
 * activation_token_for, where an empty string means that no usable token was found. The second
 * drives take_activation_token_from_environment against the real environment of the test process,
 * so each step there depends on the one before.
 */
#include "platform/linux/activation_token.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace quorix {
namespace {

struct Case {
  const char* what;
  bool wayland;
  // Absent and empty are separate inputs, yet on Wayland both fall through to the startup id: ""
  // with "sn-id" gives "sn-id".
  std::optional<std::string> activation_token;
  std::optional<std::string> startup_id;
  std::string expected;
};

TEST(ActivationToken, WaylandTakesTheActivationTokenFirstAndX11TheStartupIdAlone) {
  // The longest token accepted: 1024 bytes come back whole, one byte more gives an empty answer.
  const std::string longest(1024, 'a');
  const Case cases[] = {
      {"Wayland, a launcher's token", true, "a8e217ee", std::nullopt, "a8e217ee"},
      {"Wayland, both: the activation token", true, "wl-token", "sn-id", "wl-token"},
      {"Wayland, an older launcher's token as the startup id", true, std::nullopt, "wl-token", "wl-token"},
      {"Wayland, an unusable activation token: the startup id", true, "", "sn-id", "sn-id"},
      {"Wayland, neither", true, std::nullopt, std::nullopt, ""},
      {"X11, a startup-notification id", false, std::nullopt, "launcher-42_TIME1234", "launcher-42_TIME1234"},
      {"X11, a Wayland token means nothing there", false, "wl-token", std::nullopt, ""},
      {"X11, both: the startup id", false, "wl-token", "sn-id", "sn-id"},
      {"empty", true, "", "", ""},
      {"not UTF-8", true, "\xff\xfe", std::nullopt, ""},
      {"a NUL inside", true, std::string("to\0ken", 6), std::nullopt, ""},
      {"as long as one may be", true, longest, std::nullopt, longest},
      {"longer than a Wayland message holds", true, longest + "a", std::nullopt, ""},
      {"UTF-8 beyond ASCII", true, "jeton-\xc3\xa9", std::nullopt, "jeton-\xc3\xa9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(activation_token_for(c.wayland, c.activation_token, c.startup_id), c.expected) << c.what;
  }
}

TEST(ActivationToken, TheLaunchersTokenLeavesTheEnvironmentOnceRead) {
  // The variable may be inherited from the desktop that runs the tests, so it is cleared before
  // the absent case.
  unsetenv("XDG_ACTIVATION_TOKEN");
  EXPECT_EQ(take_activation_token_from_environment(), std::nullopt);

  setenv("XDG_ACTIVATION_TOKEN", "a8e217ee", 1);
  EXPECT_EQ(take_activation_token_from_environment(), "a8e217ee");
  EXPECT_EQ(std::getenv("XDG_ACTIVATION_TOKEN"), nullptr) << "a program started from here would present itself with it";
  EXPECT_EQ(take_activation_token_from_environment(), std::nullopt);
}

}  // namespace
}  // namespace quorix
