#pragma once
// check_service_health, read_service_address and open_oauth.

#include <atomic>

#include "bridge/command_registry.h"
#include "platform/opener.h"

namespace quorix {

// Setting `closing` ends health probes in flight within about a second.
void add_service_commands(CommandRegistry& registry, Opener& opener, const std::atomic<bool>& closing);

}  // namespace quorix
