#pragma once

#include "platform/credentials.h"

namespace quorix {

// The sign-in token in the Secret Service (GNOME Keyring, KWallet, …) as one
// password item of this application. Calls block: use them off the main loop.
class LibsecretCredentials final : public CredentialStore {
 public:
  Result<std::optional<std::string>> read_token() override;
  Status write_token(const std::string& token) override;
  Status remove_token() override;
};

}  // namespace quorix
