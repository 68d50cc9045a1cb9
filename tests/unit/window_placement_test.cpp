/*
 * Covers how a window's size, position and maximised state are kept as JSON and brought back on
 * the monitors found at the next start. parse_window_placement turns the text into a placement or
 * refuses it, and fit_to_screen then limits a placement to the monitors at hand. The work is split
 * between the two: parsing rejects impossible values, while a size below the minimum passes it
 * because fitting raises it. fills_a_monitor is checked apart, on the same sample monitors.
 */
#include "window/window_placement.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorix {

// For GoogleTest's messages, found beside the record.
void PrintTo(const WindowPlacement& p, std::ostream* out) {
  *out << p.width << "x" << p.height;
  // Gives for example "1300x820 at 40,30 maximized". A missing position is left out, so that it
  // can't be taken for 0,0.
  if (p.position) *out << " at " << p.position->x << "," << p.position->y;
  if (p.maximized) *out << " maximized";
}

namespace {

struct ParseCase {
  const char* name;
  std::string text;
  // Empty when the text must be refused as a whole; a placement is never read in part.
  std::optional<WindowPlacement> expected;
};

const WindowPlacement kLeft{1300, 820, WindowPoint{40, 30}, false};

// Width and height must be whole numbers above zero, while coordinates may be negative. x and y
// come as a pair: both missing or both null means no position, one alone refuses the text. The
// range has to be checked before narrowing to 32 bits, since 4294968596 - 4294967296 = 1300 would
// pass as a plausible width. The 100000 open brackets have to end in a refusal too, not in a stack
// used up by nesting.
TEST(WindowPlacement, AFileIsReadOnlyWhenItIsOneTheProgramCouldHaveWritten) {
  for (const auto& c : std::vector<ParseCase>{
           {"written", serialise_window_placement(kLeft), kLeft},
           {"maximised, left off a negative position (a monitor to the left)",
            R"({"width":1300,"height":820,"x":-1500,"y":-20,"maximized":true})",
            WindowPlacement{1300, 820, WindowPoint{-1500, -20}, true}},
           {"no position (Wayland)", R"({"width":1300,"height":820,"x":null,"y":null,"maximized":false})",
            WindowPlacement{1300, 820, std::nullopt, false}},
           {"position keys left out", R"({"width":1300,"height":820,"maximized":false})",
            WindowPlacement{1300, 820, std::nullopt, false}},
           {"unknown keys are ignored", R"({"width":1300,"height":820,"maximized":false,"monitor":"HDMI-1"})",
            WindowPlacement{1300, 820, std::nullopt, false}},
           {"smaller than the minimum still reads (the fit raises it)",
            R"({"width":200,"height":100,"maximized":false})", WindowPlacement{200, 100, std::nullopt, false}},
           {"empty", "", std::nullopt},
           {"cut short", R"({"width":1300,"height":)", std::nullopt},
           {"not an object", "[1300, 820]", std::nullopt},
           {"nested without end", std::string(100000, '['), std::nullopt},
           {"width missing", R"({"height":820,"maximized":false})", std::nullopt},
           {"maximized missing", R"({"width":1300,"height":820})", std::nullopt},
           {"size as text", R"({"width":"1300","height":820,"maximized":false})", std::nullopt},
           {"size with a fraction", R"({"width":1300.5,"height":820,"maximized":false})", std::nullopt},
           {"maximized as a number", R"({"width":1300,"height":820,"maximized":1})", std::nullopt},
           {"zero width", R"({"width":0,"height":820,"maximized":false})", std::nullopt},
           {"negative height", R"({"width":1300,"height":-820,"maximized":false})", std::nullopt},
           {"beyond any screen", R"({"width":100000,"height":820,"maximized":false})", std::nullopt},
           {"wraps to a small number in 32 bits", R"({"width":4294968596,"height":820,"maximized":false})",
            std::nullopt},
           {"position beyond any screen", R"({"width":1300,"height":820,"x":99999,"y":0,"maximized":false})",
            std::nullopt},
           {"half a position", R"({"width":1300,"height":820,"x":40,"maximized":false})", std::nullopt},
           {"position as text", R"({"width":1300,"height":820,"x":"40","y":30,"maximized":false})", std::nullopt},
       }) {
    EXPECT_EQ(parse_window_placement(c.text), c.expected) << c.name;
  }
}

TEST(WindowPlacement, TheFileFormCarriesEveryKeyWithANullPositionWhenThereIsNone) {
  // The exact text is pinned: two spaces of indent, this order of keys and a newline at the end.
  EXPECT_EQ(serialise_window_placement({1300, 820, std::nullopt, true}),
            "{\n  \"width\": 1300,\n  \"height\": 820,\n  \"x\": null,\n  \"y\": null,\n  \"maximized\": true\n}\n");
}

// One 1920 x 1080 monitor with a 32-pixel panel on top, and a second one of
// 1280 x 1024 to its right without panels.
const ScreenMonitor kLaptop{{0, 0, 1920, 1080}, {0, 32, 1920, 1048}, true};
// A monitor is given as its whole area, its work area without panels, and whether it is the
// primary one. This one begins where kLaptop ends, at x 1920, and reaches to 3200.
const ScreenMonitor kRight{{1920, 0, 1280, 1024}, {1920, 0, 1280, 1024}, false};
// The work area, 800 x 560, is smaller than the 900 x 600 minimum in both directions.
const ScreenMonitor kSmall{{0, 0, 800, 600}, {0, 0, 800, 560}, true};

struct FitCase {
  const char* name;
  WindowPlacement kept;
  // Cases that list kRight before kLaptop show that the primary monitor is found by its flag, not
  // by its place in the list.
  std::vector<ScreenMonitor> monitors;
  WindowPlacement expected;
};

// The range for the position depends on the fitted size. At 1300 x 820 on kLaptop, x may reach
// 1920 - 1300 = 620 and y 32 + 1048 - 820 = 260, so 5000,4000 becomes 620,260. A window 1300 wide
// at x 1800 has 120 pixels of its width over kLaptop and 1180 over kRight, so it is fitted to
// kRight.
TEST(WindowPlacement, AKeptPlacementIsFittedToTheMonitorsOfTheStart) {
  for (const auto& c : std::vector<FitCase>{
           {"fits as it was",
            {1300, 820, WindowPoint{40, 60}, false},
            {kLaptop},
            {1300, 820, WindowPoint{40, 60}, false}},
           {"maximised stays so over its restore geometry",
            {1300, 820, WindowPoint{40, 40}, true},
            {kLaptop},
            {1300, 820, WindowPoint{40, 40}, true}},
           {"under the panel: moved into the work area",
            {1300, 820, WindowPoint{40, 0}, false},
            {kLaptop},
            {1300, 820, WindowPoint{40, 32}, false}},
           {"larger than the work area: as large as it",
            {3000, 2000, WindowPoint{0, 0}, false},
            {kLaptop},
            {1920, 1048, WindowPoint{0, 32}, false}},
           {"off every monitor: back on the primary one",
            {1300, 820, WindowPoint{5000, 4000}, false},
            {kRight, kLaptop},
            {1300, 820, WindowPoint{620, 260}, false}},
           {"half off the right edge: pulled in",
            {1300, 820, WindowPoint{1500, 100}, false},
            {kLaptop},
            {1300, 820, WindowPoint{620, 100}, false}},
           {"mostly on the second monitor: stays there, fitted to it",
            {1300, 1100, WindowPoint{1800, 10}, false},
            {kLaptop, kRight},
            {1280, 1024, WindowPoint{1920, 0}, false}},
           {"below the minimum: raised to it",
            {200, 100, WindowPoint{40, 40}, false},
            {kLaptop},
            {900, 600, WindowPoint{40, 40}, false}},
           {"a work area below the minimum: the minimum wins, from the area's corner",
            {1300, 820, WindowPoint{40, 30}, false},
            {kSmall},
            {900, 600, WindowPoint{0, 0}, false}},
           {"no position: the size fits the primary monitor, the window is centred",
            {3000, 2000, std::nullopt, false},
            {kRight, kLaptop},
            {1920, 1048, std::nullopt, false}},
           {"no monitors known: only the minimum",
            {200, 5000, WindowPoint{-7, 9}, false},
            {},
            {900, 5000, WindowPoint{-7, 9}, false}},
       }) {
    EXPECT_EQ(fit_to_screen(c.kept, c.monitors), c.expected) << c.name;
  }
}

TEST(WindowPlacement, AWindowFillsAMonitorWhenItHasItsWorkAreaOrAllOfIt) {
  const std::vector<ScreenMonitor> monitors{kLaptop, kRight};
  EXPECT_TRUE(fills_a_monitor({1920, 1048, WindowPoint{0, 32}, false}, monitors));
  EXPECT_TRUE(fills_a_monitor({1280, 1024, WindowPoint{1920, 0}, false}, monitors));
  EXPECT_TRUE(fills_a_monitor({1920, 1080, std::nullopt, false}, monitors)) << "no position: by its size";
  // With a position, the corner must match as well as the size: the work area of kLaptop begins at
  // y 32, so the same size at y 0 doesn't count.
  EXPECT_FALSE(fills_a_monitor({1920, 1048, WindowPoint{0, 0}, false}, monitors)) << "the size, not the place";
  EXPECT_FALSE(fills_a_monitor({1300, 820, WindowPoint{40, 32}, false}, monitors));
}

}  // namespace
}  // namespace quorix
