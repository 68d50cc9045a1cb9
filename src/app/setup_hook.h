#pragma once

#include <filesystem>

#include "common/result.h"
#include "platform/credentials.h"

namespace quorix {

// Runs once on the event loop after the window `main` exists and before the
// document's first command: builds the tray, then seeds the configuration.
Status run_setup_hook(const std::filesystem::path& config_file, CredentialStore& credentials);

}  // namespace quorix
