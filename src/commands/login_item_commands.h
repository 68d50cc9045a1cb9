#pragma once
// The page's door to starting the program at login:
//   login_item_status  {"enabled": bool}
//   set_login_item     {"enabled": bool}: writes or removes the login item,
//                      then answers as login_item_status does
// A failure answers the error in plain words. The login item belongs to this
// device, not the workspace: a reset leaves it as it is.

#include "bridge/command_registry.h"
#include "platform/autostart.h"

namespace quorix {

// The login item must outlive the registry's use.
void add_login_item_commands(CommandRegistry& registry, Autostart& autostart);

}  // namespace quorix
