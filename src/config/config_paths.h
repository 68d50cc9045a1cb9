#pragma once

#include <filesystem>

namespace quorix {

// "<settings folder>/com.quorixos.desktop/config.json".
std::filesystem::path config_file_in(const std::filesystem::path& settings_folder);

// "<data folder>/com.quorixos.desktop/history.sqlite3".
std::filesystem::path history_file_in(const std::filesystem::path& data_folder);

}  // namespace quorix
