#pragma once
// The desktop's light or dark through the Settings portal
// (org.freedesktop.appearance color-scheme) where the session offers it,
// else through GTK's own settings; and the form drawn: the window's and the
// web view's background, and the document's prefers-color-scheme, which
// WebKitGTK derives from GtkSettings (gtk-application-prefer-dark-theme, and
// a theme whose name ends in "-dark"). Event loop only.

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/appearance.h"
#include "platform/linux/glib_ptr.h"

namespace quorix {

class GtkAppearance final : public DesktopAppearance {
 public:
  GtkAppearance() = default;
  ~GtkAppearance() override;
  GtkAppearance(const GtkAppearance&) = delete;
  GtkAppearance& operator=(const GtkAppearance&) = delete;

  void watch_desktop(std::function<void(std::optional<ColourForm>)> changed) override;
  void show(ColourForm form) override;

  // GTK is up and the window not yet made: reads the desktop's form (the
  // portal is waited for briefly, so the first frame has it; a later answer
  // still counts) and follows it from now on. `bus` is the session's.
  void start(GDBusConnection* bus);

  // Paints `window` in the form shown, now and at every change, for as long
  // as it lives; and the web view put in it (paint_view).
  void paint(GtkWindow* window);
  void paint_view(WebKitWebView* view);

 private:
  void hear_portal(std::optional<std::uint32_t> scheme);
  void hear_desktop();
  void apply_to_gtk();
  void apply_to_window();

  std::function<void(std::optional<ColourForm>)> changed_;
  ColourForm form_ = ColourForm::dark;
  GtkSettings* settings_ = nullptr;  // the default screen's; GTK keeps it
  // What the desktop set, as read before this program changed anything.
  bool desktop_prefers_dark_ = false;
  std::string desktop_theme_;
  std::string theme_variable_;
  std::optional<std::uint32_t> portal_scheme_;
  bool applying_ = false;  // our own change of the GTK settings is not the desktop's
  GlibPtr<GDBusConnection> bus_;
  guint portal_subscription_ = 0;
  gulong theme_handler_ = 0;
  GlibPtr<GCancellable> cancellable_;
  GlibPtr<GtkCssProvider> window_css_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
};

}  // namespace quorix
