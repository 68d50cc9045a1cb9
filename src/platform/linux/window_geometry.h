#pragma once
// Where the window `main` opens and how the user leaves it: a kept placement
// is fitted to the monitors of this start and applied before the window is
// first shown (also a window that starts hidden behind the tray), and each
// move, resize, maximise and restore is followed so that the shell can keep
// it at the end. Positions only where the display server gives and takes
// them (X11): a Wayland client neither knows nor sets its own.

#include <gtk/gtk.h>

#include <functional>
#include <optional>

#include "window/window_placement.h"

namespace quorix {

struct WindowGeometry {
  // How the last run left the window; none for the first-start size, centred.
  std::optional<WindowPlacement> kept;
  // Called on the event loop as the user changes the placement.
  std::function<void(const WindowPlacement&)> changed;
};

// Sizes and places `window`, not yet shown, and follows it from then on.
void attach_window_geometry(GtkWindow* window, const WindowGeometry& geometry);

}  // namespace quorix
