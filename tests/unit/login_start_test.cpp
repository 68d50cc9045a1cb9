/*
 * Checks the object that reads from the arguments whether the program starts hidden, and then
 * shows the window through a callback once a report says no tray shows the icon. `starts_hidden()`
 * comes first and the tray reports follow; a window shown in the meantime cancels the callback.
 */
#include "app/login_start.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorix {
namespace {

struct HiddenStartCase {
  const char* name;
  std::vector<std::string> arguments;
  // Fed in order to `on_tray_shown()`: with true, false, true, false the second report shows the
  // window and the fourth does not, so the count is 1.
  std::vector<bool> tray_reports;
  bool hidden;
  int windows_shown;
};

TEST(LoginStart, AHiddenStartShowsTheWindowOnceNoTrayShowsTheIcon) {
  for (const auto& c : std::vector<HiddenStartCase>{
           {"a start at login behind a tray", {"quorix-desktop", "--minimized"}, {true}, true, 0},
           {"a start at login with no tray", {"quorix-desktop", "--minimized"}, {false}, true, 1},
           {"the tray goes away later", {"quorix-desktop", "--minimized"}, {true, false, true, false}, true, 1},
           {"an ordinary start", {"quorix-desktop"}, {false}, false, 0},
           {"the program's own name is not an argument", {"--minimized"}, {false}, false, 0},
       }) {
    int shown = 0;
    LoginStart start([&shown] { ++shown; });
    EXPECT_EQ(start.starts_hidden(c.arguments), c.hidden) << c.name;
    for (bool report : c.tray_reports) start.on_tray_shown(report);
    EXPECT_EQ(shown, c.windows_shown) << c.name;
  }
  int shown = 0;
  LoginStart start([&shown] { ++shown; });
  ASSERT_TRUE(start.starts_hidden({"quorix-desktop", "--minimized"}));
  start.on_window_shown();  // the user opened it from the tray
  start.on_tray_shown(false);
  EXPECT_EQ(shown, 0) << "a window already shown is not pushed forward again";
}

}  // namespace
}  // namespace quorix
