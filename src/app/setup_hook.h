#pragma once

#include <memory>

#include "common/result.h"
#include "config/config_store.h"
#include "platform/tray_icon.h"
#include "tray/tray_menu.h"

namespace quorix {

struct SetupContext {
  TrayHost& tray_host;
  IconPngs tray_icon_pngs;
  TrayTarget tray_target;
  ConfigStore& store;
  // The icon lands here; the caller keeps it for the life of the program.
  std::unique_ptr<TrayIcon>& tray;
};

// Runs once on the event loop after the window `main` exists and before the
// document's first command: builds the tray, then loads and seeds the
// configuration. Nothing here waits on the credential store or the network.
Status run_setup_hook(SetupContext context);

}  // namespace quorix
