#pragma once
// The shell facilities the document may call: event listening, the folder
// picker and opening an address with the system's default handler.

#include "bridge/command_registry.h"
#include "bridge/event_hub.h"

namespace quorix {

void add_facility_operations(CommandRegistry& registry, EventHub& events);

// Only web, mail and phone addresses may leave the document for the
// system's handlers: other schemes could start arbitrary programs.
bool is_openable_address(std::string_view address);

}  // namespace quorix
