#pragma once
// The window's placement as the program keeps it between runs: the record,
// its file form, and how a kept placement is fitted to the screens of a later
// start. Pure rules, the same on every backend; the backend reads the screens
// and moves the window.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorix {

struct WindowPoint {
  int x = 0, y = 0;
  bool operator==(const WindowPoint&) const = default;
};

struct WindowRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The window's un-maximised ("restore") size and position in logical pixels,
// and whether it is maximised over them. No position where the display
// server neither tells nor takes one (Wayland).
struct WindowPlacement {
  int width = 0, height = 0;
  std::optional<WindowPoint> position;
  bool maximized = false;
  bool operator==(const WindowPlacement&) const = default;
};

// A monitor as the backend reports it: all of it, and the part left to
// windows once panels and docks have taken theirs.
struct ScreenMonitor {
  WindowRect geometry;
  WindowRect work_area;
  bool primary = false;
};

// X11 coordinates are 16-bit: a size or position beyond them is no screen's.
inline constexpr int kMaxWindowCoordinate = 32767;

// The placement `text` holds, or nothing when it is not one the program
// could have written: not a JSON object, a key missing or of the wrong type,
// a size of 0 or beyond kMaxWindowCoordinate, a position given by half.
std::optional<WindowPlacement> parse_window_placement(std::string_view text);

// The file form: every key, the position's two as null when it has none.
std::string serialise_window_placement(const WindowPlacement& placement);

// `kept` fitted to the screens of this start. It goes to the monitor that
// holds most of it (without a position, or off every monitor: the primary,
// else the first), no larger than that monitor's work area, never smaller
// than the window's minimum, and moved wholly inside the work area where it
// fits. A placement without a position stays without one: it is centred.
// With no monitors known, only the minimum size applies.
WindowPlacement fit_to_screen(const WindowPlacement& kept, std::span<const ScreenMonitor> monitors);

// True when `placement`'s size, and its position where it has one, are
// those of a monitor's work area or of the whole monitor: the geometry a
// maximised window is given.
bool fills_a_monitor(const WindowPlacement& placement, std::span<const ScreenMonitor> monitors);

}  // namespace quorix
