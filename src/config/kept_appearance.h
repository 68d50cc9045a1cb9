#pragma once
// The device's choice of colour form as the settings file keeps it, read
// before the store is loaded: the window's first frame needs it, and the
// store loads once the window is up. Reads only; a file it cannot use is the
// store's to deal with.

#include <filesystem>

#include "platform/files.h"
#include "window/colour_form.h"

namespace quorix {

// The preference `appearance` in `config_file`; the default when there is
// none or it cannot be read.
AppearanceChoice kept_appearance(Files& files, const std::filesystem::path& config_file);

}  // namespace quorix
