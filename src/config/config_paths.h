#pragma once

#include <filesystem>

namespace quorix {

// "<settings folder>/com.quorixos.desktop/config.json".
std::filesystem::path config_file_in(const std::filesystem::path& settings_folder);

}  // namespace quorix
