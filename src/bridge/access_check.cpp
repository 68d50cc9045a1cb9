/*
 * Decides from a call's name, its registration and the window's label whether it may go on. For a
 * registered command only its access value counts, not its prefix.
 */
#include "bridge/access_check.h"

#include "manifest/manifest.h"

namespace quorix {

bool is_facility_call(std::string_view name) { return name.starts_with(kFacilityPrefix); }

bool is_call_allowed(std::string_view name, const Command* command, std::string_view window_label) {
  if (!command) return !is_facility_call(name);  // an unknown command is answered "not found"
  switch (command->access) {
    case Access::every_window: return true;
    case Access::main_window: return window_label == manifest::kMainWindow.label;
  }
  // Reached only by a value outside the enum, which is refused.
  return false;
}

std::string access_error(std::string_view name, std::string_view window_label) {
  return std::string(name) + " not allowed: the window `" + std::string(window_label) +
         "` holds no permission for this command";
}

}  // namespace quorix
