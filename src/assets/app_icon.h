#pragma once

#include "common/icon_pngs.h"

namespace quorix {

// The program's icon, compiled in, at the sizes desktops ask for: 16 px
// (drawn by hand for that size), then 22, 24, 32, 48 and 64 px from the
// vector drawing. For the window and the tray.
IconPngs app_icon_pngs();

}  // namespace quorix
