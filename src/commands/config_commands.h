#pragma once
// load_config, save_config, reset_config and get_app_version, and
// The configuration object on the wire is the record's eight keys plus
// "anthropic_key", "openai_key", "tenant_id", "ai_provider",
// "local_ai_address" and "local_ai_model" (text, empty when unset), which the
// host keeps too: the keys as credentials, the others in the file.
//
// take_config_notice: null, or once after a start that had to keep an
// unreadable configuration aside, {"reason", "kept_at"} for the page to tell
// the user.

#include <functional>

#include "bridge/command_registry.h"
#include "config/config_store.h"
#include "platform/credentials.h"

namespace quorix {

// What else a reset of the workspace clears, beside the record, its
// credentials and preferences (the kept conversations); run on the
// configuration thread after them. Its error is the reset's.
using AlsoOnReset = std::function<Status()>;

// Reads the record and its credentials for the page's first load_config,
// which answers with it while the record is still as it was; run it on the
// configuration thread once the store is loaded.
using ConfigReadAhead = std::function<void()>;

// The store and the credentials must outlive the registry's use.
ConfigReadAhead add_config_commands(CommandRegistry& registry, ConfigStore& store, CredentialStore& credentials,
                                    AlsoOnReset also_on_reset = {});

}  // namespace quorix
