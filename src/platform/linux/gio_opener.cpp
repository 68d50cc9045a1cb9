/*
 * Hands the address to GIO's default handler and turns a failed launch into an Error with GLib's
 * message.
 */
#include "platform/linux/gio_opener.h"

#include <gio/gio.h>

namespace quorix {

Status GioOpener::open(const std::string& address) {
  g_autoptr(GError) error = nullptr;
  if (!g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error)) {
    return Error{error ? error->message : "no handler for " + address};
  }
  return ok_status();
}

}  // namespace quorix
