#include "platform/linux/window_controls.h"

#include <string>
#include <utility>

#include "platform/linux/glib_callback.h"
#include "platform/linux/glib_ptr.h"

namespace quorix {
namespace {

constexpr char kLayoutSetting[] = "gtk-decoration-layout";

bool is_maximized(GtkWindow* window) {
  // GDK's state, not gtk_window_is_maximized(): GtkWindow updates its own copy
  // in its class handler of window-state-event, after the watch has run.
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  return gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_MAXIMIZED);
}

// What the watch shares with its handlers; it goes with the window, and takes
// its handler off the settings, which outlive it.
struct FrameWatch {
  GtkWindow* window;
  std::function<void(const WindowFrameState&)> changed;
  WindowFrameState told;
  GlibPtr<GtkSettings> settings;
  gulong layout_handler = 0;

  FrameWatch(GtkWindow* watched, std::function<void(const WindowFrameState&)> on_change)
      : window(watched), changed(std::move(on_change)), told(read_window_frame(watched)) {}
  FrameWatch(FrameWatch&& other) noexcept
      : window(other.window),
        changed(std::move(other.changed)),
        told(std::move(other.told)),
        settings(std::move(other.settings)),
        layout_handler(std::exchange(other.layout_handler, 0)) {}
  FrameWatch(const FrameWatch&) = delete;
  FrameWatch& operator=(const FrameWatch&) = delete;
  FrameWatch& operator=(FrameWatch&&) = delete;
  ~FrameWatch() {
    if (layout_handler) g_signal_handler_disconnect(settings.get(), layout_handler);
  }

  // Only real changes: the settings notify on every write, and the window's
  // state events also say when the focus moves.
  void tell() {
    WindowFrameState now = read_window_frame(window);
    if (now == told) return;
    told = now;
    changed(told);
  }
};

}  // namespace

WindowFrameState read_window_frame(GtkWindow* window) {
  WindowFrameState frame;
  frame.maximized = is_maximized(window);
  g_autofree char* layout = nullptr;
  g_object_get(gtk_widget_get_settings(GTK_WIDGET(window)), kLayoutSetting, &layout, nullptr);
  if (layout) frame.button_layout = layout;
  return frame;
}

void toggle_maximized(GtkWindow* window) {
  if (is_maximized(window))
    gtk_window_unmaximize(window);
  else
    gtk_window_maximize(window);
}

void apply_window_action(GtkWindow* window, WindowAction action) {
  switch (action) {
    case WindowAction::minimize: gtk_window_iconify(window); break;
    case WindowAction::toggle_maximize: toggle_maximized(window); break;
    // Delivered from an idle, so the page's call is answered before the window goes.
    case WindowAction::close: gtk_window_close(window); break;
  }
}

void attach_frame_watch(GtkWindow* window, std::function<void(const WindowFrameState&)> changed) {
  FrameWatch* watch = keep_with_object(window, "quorix-frame-watch", FrameWatch(window, std::move(changed)));
  connect_callback(window, "window-state-event", [watch](GtkWidget*, GdkEventWindowState* event) -> gboolean {
    if (event->changed_mask & GDK_WINDOW_STATE_MAXIMIZED) watch->tell();
    return FALSE;
  });
  watch->settings = glib_ref(gtk_widget_get_settings(GTK_WIDGET(window)));
  const std::string signal = std::string("notify::") + kLayoutSetting;
  watch->layout_handler =
      connect_callback(watch->settings.get(), signal.c_str(), [watch](GObject*, GParamSpec*) { watch->tell(); });
}

}  // namespace quorix
