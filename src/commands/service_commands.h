#pragma once
// check_service_health, read_service_address and open_oauth.

#include <atomic>

#include "bridge/command_registry.h"
#include "platform/opener.h"
#include "platform/proxy_resolver.h"

namespace quorix {

// Setting `closing` ends health probes in flight within about a second.
// Probes go through the proxy `proxies` chooses (null: the environment's).
void add_service_commands(CommandRegistry& registry, Opener& opener, ProxyResolver* proxies,
                          const std::atomic<bool>& closing);

}  // namespace quorix
