#include "config/config_store.h"

#include <fstream>
#include <sstream>

namespace quorix {
namespace {

nlohmann::json load_map(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return nlohmann::json::object();
  std::stringstream text;
  text << in.rdbuf();
  // Leading white space is accepted; anything that is not one JSON object reads as empty.
  auto parsed = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  return parsed.is_object() ? parsed : nlohmann::json::object();
}

}  // namespace

ConfigStore::ConfigStore(std::filesystem::path file, Files& files) : file_(std::move(file)), files_(files) {
  timer_ = std::thread([this] { run_auto_save(); });
}

void ConfigStore::load() {
  auto loaded = load_map(file_);
  std::lock_guard lock(map_mutex_);
  map_ = std::move(loaded);
}

ConfigStore::~ConfigStore() {
  {
    std::lock_guard lock(timer_mutex_);
    stopping_ = true;
  }
  timer_wake_.notify_all();
  timer_.join();
}

std::optional<nlohmann::json> ConfigStore::get(const std::string& key) const {
  std::lock_guard lock(map_mutex_);
  auto it = map_.find(key);
  if (it == map_.end()) return std::nullopt;
  return *it;
}

void ConfigStore::set(const std::string& key, nlohmann::json value) {
  {
    std::lock_guard lock(map_mutex_);
    map_[key] = std::move(value);
  }
  {
    std::lock_guard lock(timer_mutex_);
    auto_save_at_ = std::chrono::steady_clock::now() + kAutoSaveDelay;
  }
  timer_wake_.notify_all();
}

Status ConfigStore::save() {
  {
    std::lock_guard lock(timer_mutex_);
    auto_save_at_.reset();
  }
  std::lock_guard write_lock(write_mutex_);
  std::string text;
  {
    std::lock_guard lock(map_mutex_);
    text = serialise(map_);
  }
  return files_.replace_atomically(file_, text);
}

std::string ConfigStore::serialise(const nlohmann::json& map) {
  return map.dump(2, ' ', /*ensure_ascii=*/false, nlohmann::json::error_handler_t::replace);
}

void ConfigStore::run_auto_save() {
  std::unique_lock lock(timer_mutex_);
  while (!stopping_) {
    if (!auto_save_at_) {
      timer_wake_.wait(lock);
      continue;
    }
    auto due = *auto_save_at_;
    if (timer_wake_.wait_until(lock, due) == std::cv_status::timeout && auto_save_at_ == due) {
      lock.unlock();
      // A failed automatic save has nobody to report to; the next save retries.
      (void)save();
      lock.lock();
    }
  }
}

}  // namespace quorix
