/*
 * Gathers the program's icon images into one list, from the smallest size to the largest.
 */
#include "assets/app_icon.h"

namespace quorix {

// Compiled from icons/<size>x<size>.png by the build.
std::span<const unsigned char> app_icon_16_png();
std::span<const unsigned char> app_icon_22_png();
std::span<const unsigned char> app_icon_24_png();
std::span<const unsigned char> app_icon_32_png();
std::span<const unsigned char> app_icon_48_png();
std::span<const unsigned char> app_icon_64_png();

// A new size needs its declaration above and its place in this order.
IconPngs app_icon_pngs() {
  return {app_icon_16_png(), app_icon_22_png(), app_icon_24_png(),
          app_icon_32_png(), app_icon_48_png(), app_icon_64_png()};
}

}  // namespace quorix
