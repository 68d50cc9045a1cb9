/*
 * Keeps the configuration as one JSON object in memory: load() fills it from the file, get(),
 * set() and erase() work on that copy, and save() writes it back whole. map_mutex_ guards the map
 * and the report of an unusable file, while write_mutex_ puts saves and close() in one order.
 * save() takes write_mutex_ first and map_mutex_ inside it, so no code may take them the other way
 * round.
 */
#include "config/config_store.h"

#include <iostream>
#include <utility>

#include "common/json_limits.h"

namespace quorix {
namespace {

// The file's map, or why it cannot be used.
Result<nlohmann::json> map_of(const std::string& text) {
  // Handled before parsing, since blank text is not valid JSON: a file holding just "\n" gives {}
  // and is not set aside.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return nlohmann::json::object();
  auto [parsed, fault] = parse_checked_json(text);
  if (fault == JsonFault::too_deep) {
    return Error{"it nests values deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
  }
  if (fault) return Error{"it is not valid JSON (cut short or damaged)"};
  if (!parsed.is_object()) return Error{"it holds no JSON object"};
  return parsed;
}

}  // namespace

ConfigStore::ConfigStore(std::filesystem::path file, Files& files) : file_(std::move(file)), files_(files) {}

Status ConfigStore::load() {
  files_.remove_stale_temporaries(file_);
  auto read = files_.read_regular_file(file_, kMaxFileBytes);
  // A read error keeps its message, a read that yields no text becomes {}, and text goes through
  // map_of().
  Result<nlohmann::json> map = read ? (read.value() ? map_of(*read.value()) : nlohmann::json::object())
                                    : Result<nlohmann::json>(Error{read.error()});
  std::optional<UnreadableConfig> unreadable;
  if (!map) {
    // Moved aside before the map is touched: if that fails, load() returns with map_ and
    // unreadable_ as they were.
    auto kept = files_.keep_aside(file_);
    if (!kept)
      return Error{"cannot read " + file_.string() + " (" + map.error() + ") nor keep it aside: " + kept.error()};
    unreadable = UnreadableConfig{map.error(), kept.value()};
    std::cerr << "Quorix Desktop: the configuration could not be read (" << map.error() << "); it was kept at "
              << kept.value().string() << " and a new one is started" << std::endl;
  }
  std::lock_guard lock(map_mutex_);
  map_ = map ? std::move(map.value()) : nlohmann::json::object();
  unreadable_ = std::move(unreadable);
  return ok_status();
}

std::optional<UnreadableConfig> ConfigStore::take_unreadable() {
  std::lock_guard lock(map_mutex_);
  return std::exchange(unreadable_, std::nullopt);
}

std::optional<nlohmann::json> ConfigStore::get(const std::string& key) const {
  std::lock_guard lock(map_mutex_);
  auto it = map_.find(key);
  if (it == map_.end()) return std::nullopt;
  // The copy is made under the lock, so a later set() does not change what the caller holds.
  return *it;
}

void ConfigStore::set(const std::string& key, nlohmann::json value) {
  std::lock_guard lock(map_mutex_);
  map_[key] = std::move(value);
}

void ConfigStore::erase(const std::string& key) {
  std::lock_guard lock(map_mutex_);
  map_.erase(key);
}

Status ConfigStore::save() {
  std::lock_guard write_lock(write_mutex_);
  if (closed_) return Error{"the program is closing: the configuration was not saved"};
  std::string text;
  {
    std::lock_guard lock(map_mutex_);
    text = serialise(map_);
  }
  // load() would set such a file aside at the next start: keep the last good one.
  if (text.size() > kMaxFileBytes) {
    return Error{"the settings would be larger than " + std::to_string(kMaxFileBytes / 1024) +
                 " KiB, which the program could not read back: nothing was saved"};
  }
  return files_.replace_atomically(file_, text);
}

void ConfigStore::close() {
  // Waits for a save under way, which holds this lock until its write is done.
  std::lock_guard write_lock(write_mutex_);
  closed_ = true;
}

std::string ConfigStore::serialise(const nlohmann::json& map) {
  // The replace handler writes U+FFFD for bytes that are not UTF-8, where the default one would
  // throw.
  return map.dump(2, ' ', /*ensure_ascii=*/false, nlohmann::json::error_handler_t::replace);
}

std::string ConfigStore::text() const {
  const std::lock_guard lock(map_mutex_);
  return serialise(map_);
}

}  // namespace quorix
