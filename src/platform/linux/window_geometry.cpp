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

gboolean on_configure(GtkWidget* widget, GdkEventConfigure*, Follower* follower) {
  GdkWindow* gdk = gtk_widget_get_window(widget);
  if (!gdk || (gdk_window_get_state(gdk) & kNotRestoreGeometry)) return FALSE;
  WindowPlacement next = follower->current;
  gtk_window_get_size(GTK_WINDOW(widget), &next.width, &next.height);
  if (follower->positions) {
    WindowPoint at;
    gtk_window_get_position(GTK_WINDOW(widget), &at.x, &at.y);
    next.position = at;
  }
  if (next == follower->current) return FALSE;
  follower->before_last_change = follower->current;
  follower->update(next);
  return FALSE;
}

gboolean on_window_state(GtkWidget* widget, GdkEventWindowState* event, Follower* follower) {
  if (!(event->changed_mask & GDK_WINDOW_STATE_MAXIMIZED)) return FALSE;
  WindowPlacement next = follower->current;
  next.maximized = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  // Some window managers (xfwm4) give the window the screen's size before
  // they say it is maximised: that is not the size to restore to.
  const auto monitors = monitors_of(gtk_widget_get_display(widget));
  if (next.maximized && fills_a_monitor(next, monitors)) {
    next.width = follower->before_last_change.width;
    next.height = follower->before_last_change.height;
    next.position = follower->before_last_change.position;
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
