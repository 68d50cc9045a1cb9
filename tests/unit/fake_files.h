#pragma once
// Files for the core's tests: the portable implementation from the headless
// backend, with the settings and state folders the test chooses (none when
// it says so).

#include <filesystem>
#include <functional>
#include <optional>

#include "platform/files.h"
#include "platform/headless/plain_files.h"

namespace quorix {

class FakeFiles final : public Files {
 public:
  using FolderLookup = std::function<std::optional<std::filesystem::path>()>;
  explicit FakeFiles(
      FolderLookup folder = [] { return std::nullopt; }, FolderLookup state = [] { return std::nullopt; },
      FolderLookup data = [] { return std::nullopt; })
      : folder_(std::move(folder)), state_(std::move(state)), data_(std::move(data)) {}

  Result<std::filesystem::path> settings_folder() override {
    if (auto folder = folder_()) return *folder;
    return Error{"cannot find the configuration folder: neither XDG_CONFIG_HOME nor HOME is set"};
  }
  Result<std::filesystem::path> state_folder() override {
    if (auto folder = state_()) return *folder;
    return Error{"cannot find the state folder: neither XDG_STATE_HOME nor HOME is set"};
  }
  Result<std::filesystem::path> data_folder() override {
    if (auto folder = data_()) return *folder;
    return Error{"cannot find the data folder: neither XDG_DATA_HOME nor HOME is set"};
  }
  Status replace_atomically(const std::filesystem::path& path, std::string_view bytes) override {
    return plain_.replace_atomically(path, bytes);
  }
  Result<std::optional<std::string>> read_regular_file(const std::filesystem::path& path,
                                                       std::size_t max_bytes) override {
    return plain_.read_regular_file(path, max_bytes);
  }
  Result<std::filesystem::path> keep_aside(const std::filesystem::path& path) override {
    return plain_.keep_aside(path);
  }
  void remove_stale_temporaries(const std::filesystem::path& path) override { plain_.remove_stale_temporaries(path); }

 private:
  FolderLookup folder_;
  FolderLookup state_;
  FolderLookup data_;
  PlainFiles plain_;
};

}  // namespace quorix
