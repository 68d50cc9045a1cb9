#pragma once
// check_service_health and open_oauth.

#include "bridge/command_registry.h"

namespace quorix {

void add_service_commands(CommandRegistry& registry);

}  // namespace quorix
