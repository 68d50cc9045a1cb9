// What each way the Notify call can fail means for the notice: no service
// (the tray asks instead), a refusal, or no answer in time.
#include "platform/linux/desktop_notifications.h"

#include <gtest/gtest.h>

namespace quorix {
namespace {

TEST(DesktopNotifications, EachFailureOfTheCallSaysWhatBecameOfTheNotice) {
  const struct {
    const char* remote_name;  // as the bus or the service answered; null for a local error
    GQuark domain;
    int code;
    NotificationOutcome outcome;
  } cases[] = {
      {"org.freedesktop.DBus.Error.ServiceUnknown", 0, 0, NotificationOutcome::no_service},
      {"org.freedesktop.DBus.Error.NameHasNoOwner", 0, 0, NotificationOutcome::no_service},
      {"org.freedesktop.DBus.Error.Spawn.ChildExited", 0, 0, NotificationOutcome::no_service},
      {"org.freedesktop.DBus.Error.UnknownMethod", 0, 0, NotificationOutcome::no_service},
      {"org.freedesktop.DBus.Error.NoReply", 0, 0, NotificationOutcome::timed_out},
      {"org.freedesktop.DBus.Error.TimedOut", 0, 0, NotificationOutcome::timed_out},
      {"org.freedesktop.Notifications.Error.ExcessNotificationGenerated", 0, 0, NotificationOutcome::refused},
      {"org.freedesktop.DBus.Error.AccessDenied", 0, 0, NotificationOutcome::refused},
      {nullptr, G_IO_ERROR, G_IO_ERROR_TIMED_OUT, NotificationOutcome::timed_out},
      {nullptr, G_IO_ERROR, G_IO_ERROR_CLOSED, NotificationOutcome::no_service},
  };
  for (const auto& c : cases) {
    g_autoptr(GError) error = c.remote_name ? g_dbus_error_new_for_dbus_error(c.remote_name, "said the bus")
                                            : g_error_new_literal(c.domain, c.code, "said GIO");
    EXPECT_EQ(notification_outcome_of(error), c.outcome) << (c.remote_name ? c.remote_name : error->message);
  }
}

}  // namespace
}  // namespace quorix
