#pragma once
// check_service_health, read_service_address and open_oauth.

#include "bridge/bridge.h"
#include "bridge/command_registry.h"
#include "outside/http_client.h"
#include "platform/opener.h"

namespace quorix {

// Health probes go through `client` (closing it ends them) and answer on
// `event_loop`.
void add_service_commands(CommandRegistry& registry, Opener& opener, HttpClient& client, const TaskRunner& event_loop);

}  // namespace quorix
