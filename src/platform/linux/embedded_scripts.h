#pragma once
// The page scripts the host injects, compiled in from ipc_script.js and
// drag_region.js, with their placeholders filled.

#include <string>
#include <string_view>

namespace quorix {

// The bridge's half in the page; `key` proves a call comes from it.
std::string ipc_script(std::string_view key);

// The drag-region reporter, marking regions with manifest::kDragRegionAttribute.
std::string drag_region_script();

}  // namespace quorix
