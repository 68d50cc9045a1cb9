#pragma once

#include <memory>

#include "platform/global_shortcut.h"

namespace quorix {

// The portal's GlobalShortcuts where the session bus offers them (GNOME,
// KDE, Wayland sessions), else a key grab on an X11 display, else none.
// Event loop only, calls and callbacks alike. The portal is asked over the
// session-bus connection of the running GApplication, so bind() never waits
// on the bus; before the application has registered there is no such
// connection, and the portal is not tried.
std::unique_ptr<GlobalShortcut> make_linux_global_shortcut();

}  // namespace quorix
