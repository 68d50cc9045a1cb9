#pragma once
// Desktop notifications over org.freedesktop.Notifications on the session
// bus, spoken directly rather than through GNotification, which says neither
// whether a service took the notification nor that it expired unread.

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/linux/glib_ptr.h"
#include "platform/shell.h"

namespace quorix {

// What an error of the Notify call means for the notification. Pure, for tests.
NotificationOutcome notification_outcome_of(const GError* error);

// Event loop only. Every call is asynchronous and bounded by a time-out;
// answers and signals that come after the object is gone reach nothing.
class DesktopNotifications {
 public:
  // `bus` may be null (no session bus): every notification is then
  // undelivered. `take_activation_token` receives the token a service sends
  // with a click, before the click itself is handled.
  DesktopNotifications(GDBusConnection* bus, std::function<void(std::string token)> take_activation_token);
  ~DesktopNotifications();
  DesktopNotifications(const DesktopNotifications&) = delete;
  DesktopNotifications& operator=(const DesktopNotifications&) = delete;

  void send(const DesktopNotification& notification, std::function<void(NotificationDelivery)> done);

 private:
  struct Shown {
    std::string id;  // the program's id, DesktopNotification::id
    std::function<void()> on_activate;
    std::function<void()> on_expired;
  };

  void on_signal(const gchar* signal, GVariant* parameters);
  void taken(const DesktopNotification& notification, std::uint32_t server_id);

  GlibPtr<GDBusConnection> bus_;
  GlibPtr<GCancellable> cancellable_;
  std::function<void(std::string)> take_activation_token_;
  guint subscription_ = 0;
  std::map<std::uint32_t, Shown> shown_;      // the service's id → ours
  std::map<std::string, std::uint32_t> ids_;  // ours → the service's, to replace it
};

}  // namespace quorix
