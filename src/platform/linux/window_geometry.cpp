#include "platform/linux/window_geometry.h"

#include <vector>

#include "manifest/manifest.h"
#include "platform/linux/glib_callback.h"
#include "platform/linux/x11_key_grab.h"

namespace quorix {
namespace {

// A maximised, full-screen or tiled window's size is the screen's, not the
// one to come back to; a minimised or hidden one reports nothing useful.
constexpr auto kNotRestoreGeometry = GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_TILED |
                                     GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_WITHDRAWN;

struct Follower {
  bool positions;
  WindowPlacement current;
  WindowPlacement before_last_change;  // `current` before its last move or resize
  std::function<void(const WindowPlacement&)> changed;

  void update(const WindowPlacement& next) {
    if (next == current) return;
    current = next;
    if (changed) changed(current);
  }
};

WindowRect rect_of(const GdkRectangle& r) { return {r.x, r.y, r.width, r.height}; }

std::vector<ScreenMonitor> monitors_of(GdkDisplay* display) {
  std::vector<ScreenMonitor> monitors;
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    GdkRectangle geometry{}, work_area{};
    gdk_monitor_get_geometry(monitor, &geometry);
    gdk_monitor_get_workarea(monitor, &work_area);
    monitors.push_back({rect_of(geometry), rect_of(work_area), gdk_monitor_is_primary(monitor) != FALSE});
  }
  return monitors;
}

// What the window opens with; GTK holds it until the first show.
WindowPlacement apply(GtkWindow* window, const std::optional<WindowPlacement>& kept, bool positions) {
  const auto& settings = manifest::kMainWindow;
  if (!kept) {
    gtk_window_set_default_size(window, settings.width, settings.height);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    return {settings.width, settings.height, std::nullopt, false};
  }
  WindowPlacement wanted = *kept;
  if (!positions) wanted.position.reset();
  const auto monitors = monitors_of(gtk_widget_get_display(GTK_WIDGET(window)));
  const WindowPlacement fitted = fit_to_screen(wanted, monitors);
  // The default size is also the size that un-maximising comes back to.
  gtk_window_set_default_size(window, fitted.width, fitted.height);
  if (fitted.position) {
    gtk_window_set_position(window, GTK_WIN_POS_NONE);
    gtk_window_move(window, fitted.position->x, fitted.position->y);
  } else {
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  }
  if (fitted.maximized) gtk_window_maximize(window);
  return fitted;
}

// `current` with the window's size and, where the display server tells it,
// its position as they are now.
WindowPlacement as_shown(GtkWindow* window, const Follower& follower) {
  WindowPlacement shown = follower.current;
  gtk_window_get_size(window, &shown.width, &shown.height);
  if (follower.positions) {
    WindowPoint at;
    gtk_window_get_position(window, &at.x, &at.y);
    shown.position = at;
  }
  return shown;
}

void take_geometry(WindowPlacement& placement, const WindowPlacement& from) {
  placement.width = from.width;
  placement.height = from.height;
  placement.position = from.position;
}

gboolean on_configure(GtkWidget* widget, GdkEventConfigure*, Follower* follower) {
  GdkWindow* gdk = gtk_widget_get_window(widget);
  if (!gdk || (gdk_window_get_state(gdk) & kNotRestoreGeometry)) return FALSE;
  const WindowPlacement next = as_shown(GTK_WINDOW(widget), *follower);
  if (next == follower->current) return FALSE;
  follower->before_last_change = follower->current;
  follower->update(next);
  return FALSE;
}

gboolean on_window_state(GtkWidget* widget, GdkEventWindowState* event, Follower* follower) {
  if (!(event->changed_mask & GDK_WINDOW_STATE_MAXIMIZED)) return FALSE;
  WindowPlacement next = follower->current;
  next.maximized = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  // Window managers differ in whether they resize the window before or
  // after they tell its new state (xfwm4: before). Either way the size to
  // restore to is never the one that fills the screen.
  const auto monitors = monitors_of(gtk_widget_get_display(widget));
  if (next.maximized && fills_a_monitor(next, monitors)) {
    take_geometry(next, follower->before_last_change);
  } else if (!next.maximized) {
    // Restored: the size it came back to, once it has it.
    const WindowPlacement shown = as_shown(GTK_WINDOW(widget), *follower);
    if (!fills_a_monitor(shown, monitors)) take_geometry(next, shown);
  }
  follower->update(next);
  return FALSE;
}

}  // namespace

void attach_window_geometry(GtkWindow* window, const WindowGeometry& geometry) {
  const bool positions = is_x11_display(gtk_widget_get_display(GTK_WIDGET(window)));
  // Until the user changes it, the placement to keep is the one applied.
  const WindowPlacement applied = apply(window, geometry.kept, positions);
  Follower* follower =
      keep_with_object(window, "quorix-geometry", Follower{positions, applied, applied, geometry.changed});
  g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), follower);
  g_signal_connect(window, "window-state-event", G_CALLBACK(on_window_state), follower);
}

}  // namespace quorix
