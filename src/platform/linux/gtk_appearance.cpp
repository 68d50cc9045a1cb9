#include "platform/linux/gtk_appearance.h"

#include <cstdlib>

#include "platform/linux/desktop_colour_scheme.h"
#include "platform/linux/glib_callback.h"

namespace quorix {
namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettingsInterface = "org.freedesktop.portal.Settings";
constexpr const char* kNamespace = "org.freedesktop.appearance";
constexpr const char* kKey = "color-scheme";
// The window waits this long for the portal's answer before its first frame:
// a running portal answers in a few milliseconds, and one that is slow to
// start still answers later, and the form follows it then.
constexpr int kFirstAnswerTimeoutMs = 700;
constexpr int kLaterAnswerTimeoutMs = 25000;

// A portal before version 2 of the interface has Read, not ReadOne.
GVariant* read_colour_scheme_sync(GDBusConnection* bus, GError** error) {
  GVariant* answer = g_dbus_connection_call_sync(bus, kPortal, kPortalPath, kSettingsInterface, "ReadOne",
                                                 g_variant_new("(ss)", kNamespace, kKey), G_VARIANT_TYPE("(v)"),
                                                 G_DBUS_CALL_FLAGS_NONE, kFirstAnswerTimeoutMs, nullptr, error);
  if (answer || !g_error_matches(*error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD)) return answer;
  g_clear_error(error);
  return g_dbus_connection_call_sync(bus, kPortal, kPortalPath, kSettingsInterface, "Read",
                                     g_variant_new("(ss)", kNamespace, kKey), G_VARIANT_TYPE("(v)"),
                                     G_DBUS_CALL_FLAGS_NONE, kFirstAnswerTimeoutMs, nullptr, error);
}

std::string string_setting(GtkSettings* settings, const char* name) {
  g_autofree char* value = nullptr;
  g_object_get(settings, name, &value, nullptr);
  return value ? value : "";
}

// The light theme of a dark-named one ("Adwaita-dark" → "Adwaita"), so that
// WebKitGTK does not take the document for dark.
std::string light_theme_of(const std::string& theme) {
  for (std::string_view suffix : {"-dark", "-Dark", ":dark"}) {
    if (theme.ends_with(suffix)) return theme.substr(0, theme.size() - suffix.size());
  }
  return theme;
}

}  // namespace

GtkAppearance::~GtkAppearance() {
  if (cancellable_) g_cancellable_cancel(cancellable_.get());
  if (portal_subscription_) g_dbus_connection_signal_unsubscribe(bus_.get(), portal_subscription_);
  if (theme_handler_) g_signal_handler_disconnect(settings_, theme_handler_);
}

void GtkAppearance::watch_desktop(std::function<void(std::optional<ColourForm>)> changed) {
  changed_ = std::move(changed);
}

void GtkAppearance::show(ColourForm form) {
  form_ = form;
  apply_to_gtk();
  apply_to_window();
}

void GtkAppearance::start(GDBusConnection* bus) {
  settings_ = gtk_settings_get_default();
  if (settings_) {
    g_object_get(settings_, "gtk-application-prefer-dark-theme", &desktop_prefers_dark_, nullptr);
    desktop_theme_ = string_setting(settings_, "gtk-theme-name");
    // The desktop's settings daemon changes the theme while the program runs.
    theme_handler_ = connect_callback(settings_, "notify::gtk-theme-name", [this](GtkSettings* settings, GParamSpec*) {
      if (applying_) return;
      desktop_theme_ = string_setting(settings, "gtk-theme-name");
      hear_desktop();
      apply_to_gtk();
    });
  }
  if (const char* variable = std::getenv("GTK_THEME")) theme_variable_ = variable;

  if (bus) {
    bus_ = glib_ref(bus);
    cancellable_ = glib_adopt(g_cancellable_new());
    // Subscribed before the first read, so a change between the two is not lost.
    auto changed = glib_callback(
        [this](GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters) {
          if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
          const char* name_space = nullptr;
          const char* key = nullptr;
          g_autoptr(GVariant) value = nullptr;
          g_variant_get(parameters, "(&s&sv)", &name_space, &key, &value);
          if (std::string_view(name_space) != kNamespace || std::string_view(key) != kKey) return;
          hear_portal(colour_scheme_in(value));
        });
    portal_subscription_ =
        g_dbus_connection_signal_subscribe(bus, kPortal, kSettingsInterface, "SettingChanged", kPortalPath, kNamespace,
                                           G_DBUS_SIGNAL_FLAGS_NONE, changed.function, changed.data, changed.destroy);

    g_autoptr(GError) error = nullptr;
    g_autoptr(GVariant) answer = read_colour_scheme_sync(bus, &error);
    portal_scheme_ = colour_scheme_in(answer);
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
      // A portal being started: its answer comes later.
      auto answered = glib_callback_once([this](GObject* source, GAsyncResult* result) {
        g_autoptr(GError) late_error = nullptr;
        g_autoptr(GVariant) late = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &late_error);
        if (g_error_matches(late_error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
        if (late) hear_portal(colour_scheme_in(late));
      });
      g_dbus_connection_call(bus, kPortal, kPortalPath, kSettingsInterface, "ReadOne",
                             g_variant_new("(ss)", kNamespace, kKey), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE,
                             kLaterAnswerTimeoutMs, cancellable_.get(), answered.function, answered.data);
    }
  }
  hear_desktop();
  apply_to_gtk();
}

void GtkAppearance::hear_portal(std::optional<std::uint32_t> scheme) {
  portal_scheme_ = scheme;
  hear_desktop();
}

void GtkAppearance::hear_desktop() {
  const ColourForm desktop = desktop_colour_form({.portal_scheme = portal_scheme_,
                                                  .gtk_prefers_dark = desktop_prefers_dark_ != FALSE,
                                                  .gtk_theme_name = desktop_theme_,
                                                  .gtk_theme_variable = theme_variable_});
  if (changed_) changed_(desktop);
}

void GtkAppearance::apply_to_gtk() {
  if (!settings_) return;  // before start(): GTK is not up yet
  applying_ = true;
  const bool dark = form_ == ColourForm::dark;
  g_object_set(settings_, "gtk-application-prefer-dark-theme", dark ? TRUE : FALSE, nullptr);
  // A dark-named theme makes the document dark whatever the preference says.
  const std::string theme = dark ? desktop_theme_ : light_theme_of(desktop_theme_);
  if (!theme.empty() && string_setting(settings_, "gtk-theme-name") != theme)
    g_object_set(settings_, "gtk-theme-name", theme.c_str(), nullptr);
  applying_ = false;
}

void GtkAppearance::paint_view(WebKitWebView* view) {
  view_ = view;
  apply_to_window();
}

void GtkAppearance::paint(GtkWindow* window) {
  window_ = window;
  window_css_ = glib_adopt(gtk_css_provider_new());
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window)),
                                 GTK_STYLE_PROVIDER(window_css_.get()), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // On X11 the server shows the X window's own background before GTK's
  // first frame, which GTK leaves unset (black, or whatever was below).
  connect_callback(window, "realize", [this](GtkWidget*) { apply_to_window(); });
  connect_callback(window, "destroy", [this](GtkWidget*) {
    window_ = nullptr;
    view_ = nullptr;
  });
  apply_to_window();
}

void GtkAppearance::apply_to_window() {
  if (!window_) return;
  const std::string colour(background_of(form_));
  GdkRGBA background{};
  if (!gdk_rgba_parse(&background, colour.c_str())) return;
  const std::string rule = "window { background-color: " + colour + "; }";
  gtk_css_provider_load_from_data(window_css_.get(), rule.c_str(), -1, nullptr);
  if (GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_))) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS  // the only way to set the X window's background pixel
        gdk_window_set_background_rgba(gdk, &background);
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
  // Until the document paints, the view shows this colour, not white.
  if (view_) webkit_web_view_set_background_color(view_, &background);
}

}  // namespace quorix
