#pragma once
// check_service_health and open_oauth.

#include "bridge/operation_registry.h"
#include "platform/opener.h"

namespace quorix {

void add_service_commands(OperationRegistry& registry, Opener& opener);

}  // namespace quorix
