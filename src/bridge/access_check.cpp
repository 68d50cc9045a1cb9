#include "bridge/access_check.h"

#include <algorithm>

#include "app/manifest.h"

namespace quorix {

bool is_facility_call(std::string_view name) { return name.substr(0, kFacilityPrefix.size()) == kFacilityPrefix; }

bool is_call_allowed(std::string_view name, std::string_view window_label) {
  if (!is_facility_call(name)) return true;
  const auto& granted = manifest::kMainWindowPermissions;
  return window_label == manifest::kMainWindow.label &&
         std::find(granted.begin(), granted.end(), name) != granted.end();
}

std::string access_error(std::string_view name, std::string_view window_label) {
  return std::string(name) + " not allowed: the window `" + std::string(window_label) +
         "` holds no permission for this operation";
}

}  // namespace quorix
