#pragma once
// What the page's caption buttons need of the frameless window: its frame's
// state as the window manager and the desktop's settings give it, the
// actions of the three buttons, and word of every change. Event loop only,
// like all of GTK.

#include <gtk/gtk.h>

#include <functional>

#include "platform/shell.h"

namespace quorix {

// Maximised as the window manager last said, and GtkSettings'
// gtk-decoration-layout of the window's screen.
WindowFrameState read_window_frame(GtkWindow* window);

// Minimise is the window manager's iconify; close is gtk_window_close, the
// same delete event as the system close command.
void apply_window_action(GtkWindow* window, WindowAction action);

// Maximises the window, or restores it when it is maximised.
void toggle_maximized(GtkWindow* window);

// `changed` gets the new state whenever the maximised state or the layout
// changes, for as long as the window lives.
void attach_frame_watch(GtkWindow* window, std::function<void(const WindowFrameState&)> changed);

}  // namespace quorix
