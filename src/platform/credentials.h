#pragma once
// The operating system's credential store, holding this application's
// secrets by name: the sign-in token and the AI provider keys (below).
// Calls may block: use them off the main loop, from one thread at a time.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace quorix {

// A credential the program keeps: the name it is stored under, and the words
// a person reads for it.
struct CredentialKind {
  std::string_view name;
  std::string_view words;
};
inline constexpr CredentialKind kSignInToken{"auth_token", "sign-in token"};
inline constexpr CredentialKind kAnthropicKey{"anthropic_key", "Anthropic key"};
inline constexpr CredentialKind kOpenAiKey{"openai_key", "OpenAI key"};
inline constexpr std::array kCredentialKinds{kSignInToken, kAnthropicKey, kOpenAiKey};

// The words for the credential stored as `name`; any other name is its own.
constexpr std::string_view credential_words(std::string_view name) {
  for (const auto& kind : kCredentialKinds) {
    if (kind.name == name) return kind.words;
  }
  return name;
}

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
