#pragma once

#include "platform/credentials.h"

namespace quorix {

// Stands in for the Secret Service; `reachable` false behaves like a desktop
// without one.
class FakeCredentials : public CredentialStore {
 public:
  std::optional<std::string> token;
  bool reachable = true;

  Result<std::optional<std::string>> read_token() override {
    if (!reachable) return Error{"no secret service"};
    return token;
  }
  Status write_token(const std::string& value) override {
    if (!reachable) return Error{"no secret service"};
    token = value;
    return ok_status();
  }
  Status remove_token() override {
    if (!reachable) return Error{"no secret service"};
    token.reset();
    return ok_status();
  }
};

}  // namespace quorix
