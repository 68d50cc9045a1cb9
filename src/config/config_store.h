#pragma once
// The key-value store behind "config.json": the whole file held in memory as
// one JSON object under a lock, written back as indented JSON. A set schedules
// an automatic save; an explicit save cancels it and writes at once.

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "common/result.h"
#include "platform/files.h"

namespace quorix {

class ConfigStore {
 public:
  static constexpr std::chrono::milliseconds kAutoSaveDelay{100};

  // The program builds one store and hands it to whoever needs it. Nothing
  // is read until load().
  ConfigStore(std::filesystem::path file, Files& files);
  ~ConfigStore();
  ConfigStore(const ConfigStore&) = delete;
  ConfigStore& operator=(const ConfigStore&) = delete;

  // Reads the file into memory; a missing or unparsable file reads as empty.
  void load();

  std::optional<nlohmann::json> get(const std::string& key) const;
  void set(const std::string& key, nlohmann::json value);
  Status save();

  const std::filesystem::path& file() const { return file_; }

  // The file's text for a map: two-space indentation, no final line break.
  static std::string serialise(const nlohmann::json& map);

 private:
  void run_auto_save();

  const std::filesystem::path file_;
  Files& files_;

  mutable std::mutex map_mutex_;
  nlohmann::json map_ = nlohmann::json::object();

  // Held across serialise-and-write so files land in the order of their saves.
  std::mutex write_mutex_;

  std::mutex timer_mutex_;
  std::condition_variable timer_wake_;
  std::optional<std::chrono::steady_clock::time_point> auto_save_at_;
  bool stopping_ = false;
  std::thread timer_;
};

}  // namespace quorix
