#include "platform/linux/main_window.h"

#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>

#include <string>

#include "manifest/manifest.h"
#include "platform/linux/automation.h"
#include "platform/linux/glib_callback.h"
#include "platform/linux/web_view.h"
#include "platform/linux/window_frame.h"

namespace quorix {
namespace {

// Every size of the program's icon, so the window manager and the task bar
// each take a sharp one. The list owns its images.
GList* window_icons(const IconPngs& icon) {
  GList* icons = nullptr;
  for (const auto& png : icon) {
    g_autoptr(GInputStream) stream =
        g_memory_input_stream_new_from_data(png.data(), static_cast<gssize>(png.size()), nullptr);
    if (GdkPixbuf* icon = gdk_pixbuf_new_from_stream(stream, nullptr, nullptr)) icons = g_list_append(icons, icon);
  }
  return icons;
}

}  // namespace

WebKitWebView* start_document_view(const DocumentFiles& files, Opener& opener,
                                   const std::function<void(WebKitWebView*)>& connect) {
  WebKitWebView* view = create_document_web_view(files, opener);
  connect(view);
  webkit_web_view_load_uri(view, document_address(manifest::kMainWindow.page).c_str());
  return view;
}

MainWindow create_main_window(GtkApplication* app, const IconPngs& icon, GtkAppearance& appearance,
                              const WindowGeometry& geometry) {
  const auto& settings = manifest::kMainWindow;
  MainWindow main;
  main.window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_application_add_window(app, main.window);
  gtk_window_set_title(main.window, std::string(settings.title).c_str());
  gtk_window_set_role(main.window, std::string(settings.label).c_str());
  GdkGeometry limits{};
  limits.min_width = settings.min_width;
  limits.min_height = settings.min_height;
  gtk_window_set_geometry_hints(main.window, nullptr, &limits, GDK_HINT_MIN_SIZE);
  attach_window_geometry(main.window, geometry);
  gtk_window_set_decorated(main.window, FALSE);
  gtk_window_set_resizable(main.window, TRUE);
  GList* icons = window_icons(icon);
  gtk_window_set_icon_list(main.window, icons);
  g_list_free_full(icons, g_object_unref);
  // In the document's colour, not the theme's grey, until the document paints.
  appearance.paint(main.window);
  return main;
}

void add_document_view(MainWindow& main, WebKitWebView* view, GtkAppearance& appearance) {
  main.view = view;
  gtk_container_add(GTK_CONTAINER(main.window), GTK_WIDGET(view));
  // Not the view's white either.
  appearance.paint_view(view);
  attach_window_frame(main.window, view);
  attach_automation(main.window, view);
  if (!gtk_widget_get_visible(GTK_WIDGET(main.window))) return;
  gtk_widget_show(GTK_WIDGET(view));
  if (gtk_window_is_active(main.window)) gtk_widget_grab_focus(GTK_WIDGET(view));
}

void reveal_main_window(const MainWindow& main, bool hidden) {
  if (hidden) {
    // Everything inside is ready to show; the window itself waits.
    gtk_container_forall(
        GTK_CONTAINER(main.window), [](GtkWidget* child, gpointer) { gtk_widget_show_all(child); }, nullptr);
    return;
  }
  gtk_widget_show_all(GTK_WIDGET(main.window));
  gtk_window_present(main.window);
}

void use_activation_token_next(const std::string& token) {
  GdkDisplay* display = gdk_display_get_default();
  if (token.empty() || !display) return;
  // GTK keeps the display's startup id for the next gdk_window_focus, which
  // sends it with xdg_activation_v1 on Wayland and as the user time and
  // _NET_STARTUP_ID on X11: what it does itself with a second start's
  // DESKTOP_STARTUP_ID.
  if (GDK_IS_WAYLAND_DISPLAY(display)) gdk_wayland_display_set_startup_notification_id(display, token.c_str());
  if (GDK_IS_X11_DISPLAY(display)) gdk_x11_display_set_startup_notification_id(display, token.c_str());
}

void show_main_window(const MainWindow& main, bool restore, const std::string& activation_token) {
  if (!main.window) return;
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(main.window));
  const bool minimised = gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_ICONIFIED);
  gtk_widget_show(GTK_WIDGET(main.window));
  // Presenting a window also un-minimises it, so a minimised window is only
  // presented when it is to be restored.
  if (minimised && !restore) return;
  use_activation_token_next(activation_token);
  // Focus-stealing prevention compares times: the current event's, else now.
  guint32 time = gtk_get_current_event_time();
  gtk_window_present_with_time(main.window, time ? time : GDK_CURRENT_TIME);
  if (main.view) gtk_widget_grab_focus(GTK_WIDGET(main.view));
}

}  // namespace quorix
