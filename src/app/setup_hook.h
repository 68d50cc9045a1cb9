#pragma once

#include <filesystem>
#include <memory>

#include "common/result.h"
#include "platform/credentials.h"
#include "platform/tray_icon.h"
#include "tray/tray_menu.h"

namespace quorix {

// Runs once on the event loop after the window `main` exists and before the
// document's first command: builds the tray, then seeds the configuration.
// The tray icon lands in `tray`, which the caller keeps for the life of the
// program.
Status run_setup_hook(const std::filesystem::path& config_file, CredentialStore& credentials, TrayTarget tray_target,
                      std::unique_ptr<TrayIcon>& tray);

}  // namespace quorix
