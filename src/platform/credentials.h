#pragma once
// The operating system's credential store, holding this application's
// secrets by name: the sign-in token ("auth_token") and the AI provider keys
// ("anthropic_key", "openai_key"). Calls may block: use them off the main loop.

#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace quorix {

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  // The stored secret, or nothing when no credential of that name exists.
  // A credential that exists but cannot be read (a locked keyring) is an
  // error, never nothing: its caller must not take it for absent.
  virtual Result<std::optional<std::string>> read(std::string_view name) = 0;
  virtual Status write(std::string_view name, const std::string& secret) = 0;
  // Removing a credential that does not exist succeeds; one that is still
  // there afterwards (a locked keyring keeps its items) is an error.
  virtual Status remove(std::string_view name) = 0;
};

}  // namespace quorix
