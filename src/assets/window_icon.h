#pragma once

#include <span>

namespace quorix {

// The default window icon: 16 x 16 RGBA PNG, used by the window and the tray.
std::span<const unsigned char> window_icon_png();

}  // namespace quorix
