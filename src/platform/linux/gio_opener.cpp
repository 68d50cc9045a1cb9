#include <gio/gio.h>

#include "platform/opener.h"

namespace quorix {

Status open_with_default_handler(const std::string& address) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error)) {
    std::string message = error ? error->message : "no handler for " + address;
    g_clear_error(&error);
    return Error{message};
  }
  return ok_status();
}

}  // namespace quorix
