#pragma once
// The shell facilities the window `main` may call: event listening, the
// folder picker and opening an address with the system's default handler.

#include "bridge/command_registry.h"
#include "bridge/event_hub.h"
#include "platform/folder_picker.h"
#include "platform/opener.h"

namespace quorix {

void add_facility_commands(CommandRegistry& registry, EventHub& events, FolderPicker& picker, Opener& opener);

}  // namespace quorix
