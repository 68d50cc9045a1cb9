#pragma once

#include <memory>

#include "platform/global_shortcut.h"

namespace quorix {

// The portal's GlobalShortcuts where the session bus offers them (GNOME,
// KDE, Wayland sessions), else a key grab on an X11 display, else none.
std::unique_ptr<GlobalShortcut> make_linux_global_shortcut();

}  // namespace quorix
