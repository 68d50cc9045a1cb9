/*
 * Carries a launch token between two starts of the program through GApplication's platform data.
 * The token sits as string data on the application object: the factory stores it, the overridden
 * class hook copies it into the hand-over, and the reader takes it from the object for a local
 * command line or from the platform data for a remote one.
 */
#include "platform/linux/activation_handover.h"

#include <gdk/gdkwayland.h>

#include <optional>
#include <string_view>

#include "platform/linux/activation_token.h"

namespace quorix {
namespace {

constexpr char kLaunchToken[] = "quorix-launch-token";
constexpr char kPlatformDataKey[] = "activation-token";

// GtkApplication's own, which adds "desktop-startup-id".
void (*gtk_add_platform_data)(GApplication*, GVariantBuilder*) = nullptr;

// Runs in the second start, as it builds the hand-over.
void add_platform_data(GApplication* app, GVariantBuilder* builder) {
  // Chained up first, so the startup id that the reader falls back on is still sent.
  gtk_add_platform_data(app, builder);
  if (const auto* token = static_cast<const char*>(g_object_get_data(G_OBJECT(app), kLaunchToken))) {
    g_variant_builder_add(builder, "{sv}", kPlatformDataKey, g_variant_new_string(token));
  }
}

GType application_type() {
  // The static registers the type name a single time, since GObject refuses a second registration.
  // The sizes are the parent's because the subclass adds no fields.
  static const GType type = g_type_register_static_simple(
      GTK_TYPE_APPLICATION, "QuorixGtkApplication", sizeof(GtkApplicationClass),
      [](gpointer type_class, gpointer) {
        auto* application_class = G_APPLICATION_CLASS(type_class);
        // The slot still holds the inherited function here. Saved after the overwrite, the hook
        // would call itself without end.
        gtk_add_platform_data = application_class->add_platform_data;
        application_class->add_platform_data = add_platform_data;
      },
      sizeof(GtkApplication), nullptr, GTypeFlags{});
  return type;
}

bool on_wayland() {
  GdkDisplay* display = gdk_display_get_default();
  return display && GDK_IS_WAYLAND_DISPLAY(display);
}

// The view borrows from platform_data ("&s" copies nothing), so the variant must outlive it.
std::optional<std::string_view> string_of(GVariant* platform_data, const char* key) {
  const char* value = nullptr;
  if (!platform_data || !g_variant_lookup(platform_data, key, "&s", &value)) return std::nullopt;
  return value;
}

}  // namespace

GtkApplication* new_application_forwarding_token(const std::string& id, GApplicationFlags flags,
                                                 std::optional<std::string> launch_token) {
  auto* app = GTK_APPLICATION(g_object_new(application_type(), "application-id", id.c_str(), "flags", flags, nullptr));
  // An unusable token is dropped here, which lets the hook pass the stored one to
  // g_variant_new_string, where valid UTF-8 is required.
  if (launch_token && usable_activation_token(*launch_token)) {
    g_object_set_data_full(G_OBJECT(app), kLaunchToken, g_strdup(launch_token->c_str()), g_free);
  }
  return app;
}

std::string activation_token_of(GApplication* app, GApplicationCommandLine* command_line) {
  if (!g_application_command_line_get_is_remote(command_line)) {
    const auto* own = static_cast<const char*>(g_object_get_data(G_OBJECT(app), kLaunchToken));
    std::string token =
        activation_token_for(on_wayland(), own ? std::optional<std::string_view>(own) : std::nullopt, std::nullopt);
    // Clearing the key frees the string that own points to, so the token is copied out first. A
    // later local command line then gets "".
    g_object_set_data(G_OBJECT(app), kLaunchToken, nullptr);
    return token;
  }
  g_autoptr(GVariant) platform_data = g_application_command_line_get_platform_data(command_line);
  return activation_token_for(on_wayland(), string_of(platform_data, kPlatformDataKey),
                              string_of(platform_data, "desktop-startup-id"));
}

}  // namespace quorix
