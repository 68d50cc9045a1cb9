#pragma once
// The key-value store behind "config.json": the whole file held in memory as
// one JSON object under a lock, written back as indented JSON. Changes stay
// in memory until save(), which writes them all at once.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "common/result.h"
#include "platform/files.h"

namespace quorix {

// A configuration file the store could not use, and where it was kept.
struct UnreadableConfig {
  std::string reason;
  std::filesystem::path kept_at;
};

class ConfigStore {
 public:
  // A settings file is a few hundred bytes; anything past this is not ours.
  static constexpr std::size_t kMaxFileBytes = std::size_t{1024} * 1024;

  // The program builds one store and hands it to whoever needs it. Nothing
  // is read until load().
  ConfigStore(std::filesystem::path file, Files& files);
  ConfigStore(const ConfigStore&) = delete;
  ConfigStore& operator=(const ConfigStore&) = delete;

  // Reads the file into memory. A missing file, or one with only white
  // space, reads as empty. A file that cannot be used (unreadable, not a
  // regular file, larger than kMaxFileBytes, nested deeper than
  // kMaxJsonDepth, not one JSON object) is moved aside, never destroyed, and
  // the store starts empty; take_unreadable() tells of it once. Fails only
  // when such a file cannot be moved aside: nothing may be written over it.
  // Also removes temporary files that interrupted saves left behind.
  Status load();

  // What load() had to move aside, the first time it is asked; then nothing.
  std::optional<UnreadableConfig> take_unreadable();

  std::optional<nlohmann::json> get(const std::string& key) const;
  void set(const std::string& key, nlohmann::json value);
  void erase(const std::string& key);
  Status save();

  // The program is closing: no save reaches the file from now on, so nothing
  // lands after the window has gone (and after a new start has begun).
  void close();

  // The file's text for a map: two-space indentation, no final line break.
  static std::string serialise(const nlohmann::json& map);

 private:
  const std::filesystem::path file_;
  Files& files_;

  mutable std::mutex map_mutex_;
  nlohmann::json map_ = nlohmann::json::object();
  std::optional<UnreadableConfig> unreadable_;  // under map_mutex_

  // Held across serialise-and-write so files land in the order of their saves.
  std::mutex write_mutex_;
  bool closed_ = false;  // under write_mutex_
};

}  // namespace quorix
