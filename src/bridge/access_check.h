#pragma once
// Which calls a window's document may make. The program's own commands are
// open to every window; a facility command ("plugin:…") only to the window
// its registration names, and an unregistered one to nobody.

#include <string>
#include <string_view>

#include "bridge/command_registry.h"

namespace quorix {

inline constexpr std::string_view kFacilityPrefix = "plugin:";

bool is_facility_call(std::string_view name);

// `command` is the registration of `name`, or null when it has none.
bool is_call_allowed(std::string_view name, const Command* command, std::string_view window_label);

// The shell's refusal of a facility call.
std::string access_error(std::string_view name, std::string_view window_label);

}  // namespace quorix
