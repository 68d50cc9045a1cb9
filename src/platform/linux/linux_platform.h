#pragma once

#include "platform/platform.h"

namespace quorix {

// The ports for a Linux desktop: GTK 3 + WebKitGTK 4.1 window and event loop,
// libsecret credentials, an XDG autostart entry, GIO's default handlers, the
// GTK file chooser, a StatusNotifierItem tray and POSIX files.
Platform make_linux_platform();

}  // namespace quorix
