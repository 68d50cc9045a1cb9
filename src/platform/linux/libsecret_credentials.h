#pragma once

#include "platform/credentials.h"

namespace quorix {

// The application's secrets in the Secret Service (GNOME Keyring, KWallet, …),
// one password item per name. Calls block: use them off the main loop.
class LibsecretCredentials final : public CredentialStore {
 public:
  Result<std::optional<std::string>> read(std::string_view name) override;
  Status write(std::string_view name, const std::string& secret) override;
  Status remove(std::string_view name) override;
};

}  // namespace quorix
