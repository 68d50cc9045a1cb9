#pragma once

#include <chrono>
#include <mutex>
#include <thread>

#include "platform/credentials.h"

namespace quorix {

// Stands in for the Secret Service; `reachable` false behaves like a desktop
// without one, and `write_latency` like a keyring that takes its time to
// store (removals are quick).
class FakeCredentials : public CredentialStore {
 public:
  std::optional<std::string> token;
  bool reachable = true;
  std::chrono::milliseconds write_latency{0};

  Result<std::optional<std::string>> read_token() override {
    std::lock_guard lock(mutex_);
    if (!reachable) return Error{"no secret service"};
    return token;
  }
  Status write_token(const std::string& value) override {
    std::this_thread::sleep_for(write_latency);
    std::lock_guard lock(mutex_);
    if (!reachable) return Error{"no secret service"};
    token = value;
    return ok_status();
  }
  Status remove_token() override {
    std::lock_guard lock(mutex_);
    if (!reachable) return Error{"no secret service"};
    token.reset();
    return ok_status();
  }

 private:
  std::mutex mutex_;
};

}  // namespace quorix
