#pragma once

#include <span>

#include "assets/asset_table.h"
#include "platform/platform.h"

namespace quorix {

// What the build compiled in.
struct EmbeddedContent {
  const AssetTable& document;
  std::span<const unsigned char> window_icon_png;  // 16 x 16 RGBA, for the tray
};

// Starts the program on `platform` and runs it to its end; returns the exit
// status.
int run_application(int argc, char** argv, Platform platform, const EmbeddedContent& embedded);

}  // namespace quorix
