/*
 * Joins the settings folder, the identifier and the file name without touching the disk.
 */
#include "config/config_paths.h"

#include "manifest/manifest.h"

namespace quorix {

std::filesystem::path config_file_in(const std::filesystem::path& settings_folder) {
  return settings_folder / manifest::kIdentifier / "config.json";
}

}  // namespace quorix
