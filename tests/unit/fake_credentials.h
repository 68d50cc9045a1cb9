#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "platform/credentials.h"

namespace quorix {

// Stands in for the Secret Service; `reachable` false behaves like a desktop
// without one, `locked` like a locked keyring (its items are there but can be
// neither read nor removed, and nothing can be added), and `write_latency`
// like a keyring that takes its time to store (removals are quick).
class FakeCredentials : public CredentialStore {
 public:
  std::map<std::string, std::string, std::less<>> secrets;
  bool reachable = true;
  bool locked = false;
  std::chrono::milliseconds write_latency{0};

  // The sign-in token, as most tests look at it.
  std::optional<std::string> token() {
    std::lock_guard lock(mutex_);
    auto it = secrets.find("auth_token");
    return it == secrets.end() ? std::nullopt : std::optional<std::string>(it->second);
  }

  Result<std::optional<std::string>> read(std::string_view name) override {
    std::lock_guard lock(mutex_);
    if (!reachable) return Error{"no secret service"};
    auto it = secrets.find(name);
    if (locked && it != secrets.end()) return Error{"the keyring is locked"};
    return it == secrets.end() ? std::optional<std::string>() : std::optional<std::string>(it->second);
  }
  Status write(std::string_view name, const std::string& value) override {
    std::this_thread::sleep_for(write_latency);
    std::lock_guard lock(mutex_);
    if (!reachable) return Error{"no secret service"};
    if (locked) return Error{"the keyring is locked"};
    secrets.insert_or_assign(std::string(name), value);
    return ok_status();
  }
  Status remove(std::string_view name) override {
    std::lock_guard lock(mutex_);
    if (!reachable) return Error{"no secret service"};
    auto it = secrets.find(name);
    if (locked && it != secrets.end()) return Error{"the keyring is locked"};
    if (it != secrets.end()) secrets.erase(it);
    return ok_status();
  }

 private:
  std::mutex mutex_;
};

}  // namespace quorix
