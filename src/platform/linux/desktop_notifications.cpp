/*
 * Sends notifications to the session bus's notification service and routes its signals back to the
 * handlers given with them. A send builds the Notify call and, once the reply brings the service's
 * id, records it in two maps: ours to the service's for replacing, the service's to ours for
 * signals. Signals are looked up in the second map, and a close removes the entry from both.
 * Replies and signals arrive asynchronously through callbacks that hold this object, so
 * destruction cancels the calls and ends the subscription.
 */
#include "platform/linux/desktop_notifications.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <string_view>
#include <utility>

#include "common/translation.h"
#include "manifest/manifest.h"
#include "platform/linux/glib_callback.h"

namespace quorix {
namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
// A service started on demand gets this long to show the notification; a
// hung one is then taken as none, and the tray asks instead.
constexpr int kNotifyTimeoutMs = 8000;
constexpr guchar kNormalUrgency = 1;
constexpr guint32 kClosedExpired = 1;
constexpr int kServerDefaultExpiry = -1;

// The largest image of the icon as the "image-data" hint wants it: raw RGBA
// rows, which a service shows even when the themed icon is not installed.
GVariant* image_data_of(const IconPngs& pngs) {
  if (pngs.empty()) return nullptr;
  const auto& png = pngs.back();
  g_autoptr(GInputStream) stream =
      g_memory_input_stream_new_from_data(png.data(), static_cast<gssize>(png.size()), nullptr);
  g_autoptr(GdkPixbuf) read = gdk_pixbuf_new_from_stream(stream, nullptr, nullptr);
  if (!read) return nullptr;
  // Gives four channels even for a PNG without transparency, which the width * 4 below and the
  // fixed 8 bits and 4 channels in the hint depend on.
  g_autoptr(GdkPixbuf) pixbuf = gdk_pixbuf_add_alpha(read, FALSE, 0, 0, 0);
  const int height = gdk_pixbuf_get_height(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const int width = gdk_pixbuf_get_width(pixbuf);
  // The last row may be shorter than the stride.
  const gsize length = static_cast<gsize>(stride) * (height - 1) + static_cast<gsize>(width) * 4;
  // The pixels are copied into the variant, so the pixbuf may go on return. A 48 by 48 icon with a
  // stride of 192 gives 192 * 47 + 48 * 4 = 9216 bytes.
  GVariant* pixels =
      g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, gdk_pixbuf_read_pixels(pixbuf), length, sizeof(guchar));
  return g_variant_new("(iiibii@ay)", width, height, stride, TRUE, 8, 4, pixels);
}

// Returns a floating variant, which the g_variant_new call in send takes over.
GVariant* hints_of(const DesktopNotification& notification) {
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&hints, "{sv}", "desktop-entry",
                        g_variant_new_string(std::string(manifest::kIdentifier).c_str()));
  g_variant_builder_add(&hints, "{sv}", "urgency", g_variant_new_byte(kNormalUrgency));
  // Without a decodable image the hint is left out, and the notification still goes with its icon
  // name.
  if (GVariant* image = image_data_of(notification.icon_pngs))
    g_variant_builder_add(&hints, "{sv}", "image-data", image);
  return g_variant_builder_end(&hints);
}

// Stripping the "GDBus.Error:" prefix changes the error in place, hence the copy of the const one.
std::string words_of(const GError* error) {
  g_autoptr(GError) copy = g_error_copy(error);
  g_dbus_error_strip_remote_error(copy);
  return copy->message;
}

}  // namespace

// The error must not be null. Local GIO failures and errors answered over D-Bus come in different
// domains, so a time-out is recognised in both; what fits no case counts as refused.
NotificationOutcome notification_outcome_of(const GError* error) {
  if (error->domain == G_IO_ERROR) {
    if (error->code == G_IO_ERROR_TIMED_OUT) return NotificationOutcome::timed_out;
    if (error->code == G_IO_ERROR_CLOSED) return NotificationOutcome::no_service;
    return NotificationOutcome::refused;
  }
  if (error->domain != G_DBUS_ERROR) return NotificationOutcome::refused;
  switch (error->code) {
    case G_DBUS_ERROR_TIMEOUT:
    case G_DBUS_ERROR_TIMED_OUT:
    case G_DBUS_ERROR_NO_REPLY: return NotificationOutcome::timed_out;
    // From here down, the service is absent, could not be started, or does not offer the Notify
    // method where it is called.
    case G_DBUS_ERROR_SERVICE_UNKNOWN:
    case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
    case G_DBUS_ERROR_DISCONNECTED:
    case G_DBUS_ERROR_NO_SERVER:
    case G_DBUS_ERROR_UNKNOWN_METHOD:
    case G_DBUS_ERROR_UNKNOWN_OBJECT:
    case G_DBUS_ERROR_UNKNOWN_INTERFACE:
    case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
    case G_DBUS_ERROR_SPAWN_FORK_FAILED:
    case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
    case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
    case G_DBUS_ERROR_SPAWN_FAILED:
    case G_DBUS_ERROR_SPAWN_SETUP_FAILED:
    case G_DBUS_ERROR_SPAWN_CONFIG_INVALID:
    case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
    case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
    case G_DBUS_ERROR_SPAWN_PERMISSIONS_INVALID:
    case G_DBUS_ERROR_SPAWN_FILE_INVALID:
    case G_DBUS_ERROR_SPAWN_NO_MEMORY: return NotificationOutcome::no_service;
    default: return NotificationOutcome::refused;
  }
}

DesktopNotifications::DesktopNotifications(GDBusConnection* bus,
                                           std::function<void(std::string token)> take_activation_token)
    : bus_(glib_ref(bus)),
      cancellable_(glib_adopt(g_cancellable_new())),
      take_activation_token_(std::move(take_activation_token)) {
  // With no bus subscription_ stays 0, which the destructor checks, and send answers at once.
  if (!bus_) return;
  // Subscribed before the first Notify, so no click or expiry is missed.
  auto callback = glib_callback([this](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal,
                                       GVariant* parameters) { on_signal(signal, parameters); });
  // The null member and argument filters let through each signal of the interface on this path;
  // on_signal sorts them by name.
  subscription_ =
      g_dbus_connection_signal_subscribe(bus_.get(), kService, kService, nullptr, kPath, nullptr,
                                         G_DBUS_SIGNAL_FLAGS_NONE, callback.function, callback.data, callback.destroy);
}

DesktopNotifications::~DesktopNotifications() {
  // Replies still to come finish as cancelled and touch nothing here.
  g_cancellable_cancel(cancellable_.get());
  if (subscription_) g_dbus_connection_signal_unsubscribe(bus_.get(), subscription_);
}

void DesktopNotifications::send(const DesktopNotification& notification,
                                std::function<void(NotificationDelivery)> done) {
  if (!bus_) return done({NotificationOutcome::no_service, "there is no session bus"});
  const auto replaced = ids_.find(notification.id);
  // 0 asks the service for a new notification, while a known id makes it replace the one still
  // recorded.
  const guint32 replaces_id = replaced == ids_.end() ? 0 : replaced->second;
  const std::string open_label = translated("View Morning Briefing");
  // Pairs of key and label, ended by null as "^as" requires. The key "default" is what on_signal
  // compares a click with.
  const char* actions[] = {"default", open_label.c_str(), nullptr};
  // The call below takes over this floating variant, so it is not released here.
  GVariant* parameters = g_variant_new(
      "(susss^as@a{sv}i)", std::string(manifest::kProductName).c_str(), replaces_id, notification.icon_name.c_str(),
      notification.title.c_str(), notification.body.c_str(), actions, hints_of(notification), kServerDefaultExpiry);
  auto finished =
      glib_callback_once([this, notification, done = std::move(done)](GObject* source, GAsyncResult* result) {
        g_autoptr(GError) error = nullptr;
        g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        // Cancelled: this object is gone with the program.
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
        if (!reply) return done({notification_outcome_of(error), words_of(error)});
        guint32 server_id = 0;
        g_variant_get(reply, "(u)", &server_id);
        if (server_id == 0) return done({NotificationOutcome::refused, "the notification service gave it no id"});
        // Recorded before done runs, so a send made from within done already finds the id to
        // replace.
        taken(notification, server_id);
        done({NotificationOutcome::delivered, {}});
      });
  g_dbus_connection_call(bus_.get(), kService, kPath, kService, "Notify", parameters, G_VARIANT_TYPE("(u)"),
                         G_DBUS_CALL_FLAGS_NONE, kNotifyTimeoutMs, cancellable_.get(), finished.function,
                         finished.data);
}

void DesktopNotifications::taken(const DesktopNotification& notification, std::uint32_t server_id) {
  // One notification per id of ours: the one it replaces is no longer ours.
  if (auto earlier = ids_.find(notification.id); earlier != ids_.end() && earlier->second != server_id) {
    shown_.erase(earlier->second);
  }
  ids_[notification.id] = server_id;
  shown_[server_id] = {notification.id, notification.on_activate, notification.on_expired};
}

// The service also signals about other programs' notifications, so an id missing from shown_ is
// ignored. The type of the parameters is tested before unpacking, because g_variant_get needs a
// matching format.
void DesktopNotifications::on_signal(const gchar* signal, GVariant* parameters) {
  const std::string_view name(signal);
  guint32 server_id = 0;
  if (name == "ActivationToken" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
    const gchar* token = nullptr;
    g_variant_get(parameters, "(u&s)", &server_id, &token);
    // The token is passed on separately and not stored, so the receiver must keep it for the click
    // that follows.
    if (shown_.contains(server_id) && take_activation_token_) take_activation_token_(token);
  } else if (name == "ActionInvoked" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
    const gchar* action = nullptr;
    g_variant_get(parameters, "(u&s)", &server_id, &action);
    auto found = shown_.find(server_id);
    if (found != shown_.end() && std::string_view(action) == "default" && found->second.on_activate) {
      // A copy: the handler may send a notification that replaces this one.
      auto activate = found->second.on_activate;
      activate();
    }
  } else if (name == "NotificationClosed" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
    guint32 reason = 0;
    g_variant_get(parameters, "(uu)", &server_id, &reason);
    auto found = shown_.find(server_id);
    if (found == shown_.end()) return;
    // Taken out of the entry before it is erased. A close for another reason, such as dismissal by
    // the user, drops the entry without calling a handler.
    auto expired = reason == kClosedExpired ? found->second.on_expired : nullptr;
    // The service forgets a closed notification; a history that shows it
    // again gives it a new id.
    ids_.erase(found->second.id);
    shown_.erase(found);
    // Run last, when both maps have forgotten the notification, so a send from the handler starts
    // a new one with replaces_id 0.
    if (expired) expired();
  }
}

}  // namespace quorix
