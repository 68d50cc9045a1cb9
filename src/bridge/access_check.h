#pragma once
// Which facility operations a window's document may call. The program's own
// commands are not facility calls and are always allowed.

#include <string>
#include <string_view>

namespace quorix {

inline constexpr std::string_view kFacilityPrefix = "plugin:";

bool is_facility_call(std::string_view name);

// True when `name` is one of the program's commands, or a facility operation
// that the window's permission set lists.
bool is_call_allowed(std::string_view name, std::string_view window_label);

// The shell's refusal of a facility call.
std::string access_error(std::string_view name, std::string_view window_label);

}  // namespace quorix
