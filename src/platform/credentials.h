#pragma once
// The operating system's credential store, holding the sign-in token as one
// credential of this application. Calls may block: use them off the main loop.

#include <optional>
#include <string>

#include "common/result.h"

namespace quorix {

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  // The stored token, or nothing when no credential exists.
  virtual Result<std::optional<std::string>> read_token() = 0;
  virtual Status write_token(const std::string& token) = 0;
  // Removing a credential that does not exist succeeds.
  virtual Status remove_token() = 0;
};

}  // namespace quorix
