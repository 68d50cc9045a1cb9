/*
 * Picks WebKit's drawing path from two facts, the presence of a GPU render node and the user's own
 * compositing variables, and answers only when direct drawing is to be forced.
 */
#include "platform/linux/rendering_path.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace quorix {
namespace {

bool has_render_node() {
  std::error_code ec;
  // A missing or unreadable /dev/dri sets `ec`, which ends the loop and counts as no GPU.
  for (std::filesystem::directory_iterator it("/dev/dri", ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace

std::optional<RenderingPath> rendering_path_for(bool has_gpu_render_node,
                                                const std::function<const char*(const char*)>& environment) {
  for (const char* name : {"WEBKIT_DISABLE_COMPOSITING_MODE", "WEBKIT_FORCE_COMPOSITING_MODE"}) {
    // Presence alone decides: a variable set to "0" also leaves WebKit's default.
    if (environment(name)) return std::nullopt;
  }
  if (has_gpu_render_node) return std::nullopt;
  return RenderingPath::direct;
}

std::optional<RenderingPath> rendering_path_for_this_machine() {
  return rendering_path_for(has_render_node(), [](const char* name) { return std::getenv(name); });
}

}  // namespace quorix
