#pragma once

#include "assets/asset_table.h"
#include "common/icon_pngs.h"
#include "platform/platform.h"

namespace quorix {

// What the build compiled in.
struct EmbeddedContent {
  const AssetTable& document;
  IconPngs icon_pngs;  // for the tray
};

// Starts the program on `platform` and runs it to its end; returns the exit
// status.
int run_application(int argc, char** argv, Platform platform, const EmbeddedContent& embedded);

}  // namespace quorix
