/*
 * Joins the folder it is given with the program's identifier and a fixed file name, without
 * touching the disk.
 */
#include "config/config_paths.h"

#include "manifest/manifest.h"

namespace quorix {

std::filesystem::path config_file_in(const std::filesystem::path& settings_folder) {
  return settings_folder / manifest::kIdentifier / "config.json";
}

std::filesystem::path history_file_in(const std::filesystem::path& data_folder) {
  return data_folder / manifest::kIdentifier / "history.sqlite3";
}

}  // namespace quorix
