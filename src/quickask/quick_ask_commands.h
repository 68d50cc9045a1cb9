#pragma once
// The page's door to Quick ask:
//   take_ask_request        null, or {"question": text or null}: the oldest
//                           request that came before the page listened, each
//                           once (the page takes them until null)
//   quick_ask_status        the status of the global keys (QuickAsk::status)
//   set_quick_ask_shortcut  {"keys": text, "" for none, or null for the
//                           default}: kept beside the record, then registered;
//                           answers the status

#include "bridge/command_registry.h"
#include "config/config_store.h"
#include "quickask/quick_ask.h"

namespace quorix {

// All must outlive the registry's use.
void add_quick_ask_commands(CommandRegistry& registry, QuickAsk& quick_ask, ConfigStore& store);

}  // namespace quorix
