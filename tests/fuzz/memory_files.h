#pragma once
// Files held in memory, for fuzzing the configuration store without a disk.

#include <map>
#include <string>

#include "platform/files.h"

namespace quorix {

class MemoryFiles final : public Files {
 public:
  std::map<std::filesystem::path, std::string> files;

  Result<std::filesystem::path> settings_folder() override { return std::filesystem::path("/settings"); }
  Result<std::filesystem::path> state_folder() override { return std::filesystem::path("/state"); }
  Status replace_atomically(const std::filesystem::path& path, std::string_view bytes) override {
    files[path] = std::string(bytes);
    return ok_status();
  }
  Result<std::optional<std::string>> read_regular_file(const std::filesystem::path& path,
                                                       std::size_t max_bytes) override {
    auto it = files.find(path);
    if (it == files.end()) return std::optional<std::string>();
    if (it->second.size() > max_bytes) return Error{"too large"};
    return std::optional<std::string>(it->second);
  }
  Result<std::filesystem::path> keep_aside(const std::filesystem::path& path) override {
    auto kept = path.string() + ".unreadable";
    files[kept] = files[path];
    files.erase(path);
    return std::filesystem::path(kept);
  }
  void remove_stale_temporaries(const std::filesystem::path&) override {}
};

}  // namespace quorix
