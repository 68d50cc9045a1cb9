#include "platform/linux/window_frame.h"

#include <optional>
#include <string>

#include "platform/linux/embedded_scripts.h"
#include "platform/linux/glib_callback.h"
#include "platform/linux/glib_ptr.h"
#include "platform/linux/web_view.h"
#include "platform/linux/window_controls.h"

namespace quorix {

// A GdkEvent is a copy, not a counted reference: it is only ever adopted.
template <>
struct GlibRefTraits<GdkEvent> {
  static void unref(GdkEvent* event) { gdk_event_free(event); }
};

namespace {

// Corners are therefore squares of 6 by 6, where two strips overlap.
constexpr int kEdge = 6;  // logical pixels of grab area inside each edge

// What the frame's handlers share; it lives as long as the window.
struct Frame {
  GtkWindow* window;
  WebKitWebView* view;
  GlibPtr<GdkEvent> last_press;  // the newest primary-button press, while held
};

// False as well before the window is realized, when it has no GdkWindow to ask. A maximized,
// fullscreen or tiled window has its size set by the window manager, so its edges stay with the
// page.
bool resizable_now(GtkWindow* window) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  if (!gdk) return false;
  auto state = gdk_window_get_state(gdk);
  return !(state & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_TILED));
}

// Coordinates count from the top left. With a width of 800, x from 0 to 5 is the left strip and x
// from 794 on is the right one.
std::optional<GdkWindowEdge> edge_at(GtkWindow* window, double x, double y) {
  if (!resizable_now(window)) return std::nullopt;
  int width = gtk_widget_get_allocated_width(GTK_WIDGET(window));
  int height = gtk_widget_get_allocated_height(GTK_WIDGET(window));
  bool left = x < kEdge, right = x >= width - kEdge, top = y < kEdge, bottom = y >= height - kEdge;
  // Corners come before sides because a corner point meets both tests: (3, 4) is top and left, and
  // would otherwise count as plain north.
  if (top && left) return GDK_WINDOW_EDGE_NORTH_WEST;
  if (top && right) return GDK_WINDOW_EDGE_NORTH_EAST;
  if (bottom && left) return GDK_WINDOW_EDGE_SOUTH_WEST;
  if (bottom && right) return GDK_WINDOW_EDGE_SOUTH_EAST;
  if (top) return GDK_WINDOW_EDGE_NORTH;
  if (bottom) return GDK_WINDOW_EDGE_SOUTH;
  if (left) return GDK_WINDOW_EDGE_WEST;
  if (right) return GDK_WINDOW_EDGE_EAST;
  return std::nullopt;
}

const char* cursor_name(GdkWindowEdge edge) {
  switch (edge) {
    case GDK_WINDOW_EDGE_NORTH_WEST: return "nw-resize";
    case GDK_WINDOW_EDGE_NORTH_EAST: return "ne-resize";
    case GDK_WINDOW_EDGE_SOUTH_WEST: return "sw-resize";
    case GDK_WINDOW_EDGE_SOUTH_EAST: return "se-resize";
    case GDK_WINDOW_EDGE_NORTH: return "n-resize";
    case GDK_WINDOW_EDGE_SOUTH: return "s-resize";
    case GDK_WINDOW_EDGE_WEST: return "w-resize";
    default: return "e-resize";
  }
}

gboolean on_press(GtkWidget*, GdkEventButton* event, Frame* frame) {
  if (event->type != GDK_BUTTON_PRESS && event->type != GDK_2BUTTON_PRESS) return FALSE;
  if (event->button == GDK_BUTTON_PRIMARY && event->type == GDK_BUTTON_PRESS) {
    if (auto edge = edge_at(frame->window, event->x, event->y)) {
      gtk_window_begin_resize_drag(frame->window, *edge, static_cast<gint>(event->button),
                                   static_cast<gint>(event->x_root), static_cast<gint>(event->y_root), event->time);
      return TRUE;  // the edge belongs to the frame, not the page
    }
  }
  if (event->button == GDK_BUTTON_PRIMARY) frame->last_press.reset(gdk_event_copy(reinterpret_cast<GdkEvent*>(event)));
  return FALSE;
}

gboolean on_release(GtkWidget*, GdkEventButton* event, Frame* frame) {
  if (event->button == GDK_BUTTON_PRIMARY) frame->last_press.reset();
  return FALSE;
}

gboolean on_motion(GtkWidget* widget, GdkEventMotion* event, Frame* frame) {
  GdkWindow* gdk = gtk_widget_get_window(widget);
  // With the primary button held, the page is selecting or dragging, so the cursor is left alone
  // even over an edge.
  if (!gdk || (event->state & GDK_BUTTON1_MASK)) return FALSE;
  auto edge = edge_at(frame->window, event->x, event->y);
  if (!edge) return FALSE;  // the page sets its own cursor
  g_autoptr(GdkCursor) cursor = gdk_cursor_new_from_name(gdk_window_get_display(gdk), cursor_name(*edge));
  // The window takes its own reference to the cursor; ours is dropped on return.
  gdk_window_set_cursor(gdk, cursor);
  return TRUE;
}

void on_frame_message(WebKitUserContentManager*, WebKitJavascriptResult* result, Frame* frame) {
  // Only our own document may move the window.
  const char* uri = webkit_web_view_get_uri(frame->view);
  if (!uri || !is_document_address(uri)) return;
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(value)) return;
  g_autofree char* request = jsc_value_to_string(value);
  const std::string_view action = request;
  if (action == "toggle-maximize") {
    toggle_maximized(frame->window);
  } else if (action == "drag" && frame->last_press) {
    auto* press = reinterpret_cast<GdkEventButton*>(frame->last_press.get());
    gtk_window_begin_move_drag(frame->window, static_cast<gint>(press->button), static_cast<gint>(press->x_root),
                               static_cast<gint>(press->y_root), press->time);
    frame->last_press.reset();
  }
}

}  // namespace

void attach_window_frame(GtkWindow* window, WebKitWebView* view) {
  Frame* frame = keep_with_object(window, "quorix-frame", Frame{window, view, {}});
  gtk_widget_add_events(GTK_WIDGET(view), GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
  g_signal_connect(view, "button-press-event", G_CALLBACK(on_press), frame);
  g_signal_connect(view, "button-release-event", G_CALLBACK(on_release), frame);
  g_signal_connect(view, "motion-notify-event", G_CALLBACK(on_motion), frame);

  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  WebKitUserScript* script = webkit_user_script_new(drag_region_script().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  g_signal_connect(content, "script-message-received::quorixWindow", G_CALLBACK(on_frame_message), frame);
  webkit_user_content_manager_register_script_message_handler(content, "quorixWindow");
}

}  // namespace quorix
