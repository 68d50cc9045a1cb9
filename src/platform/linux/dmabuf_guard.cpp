#include "platform/linux/dmabuf_guard.h"

#include <cstdlib>
#include <filesystem>

namespace quorix {

void guard_against_blank_dmabuf_renderer() {
  if (std::getenv("WEBKIT_DISABLE_DMABUF_RENDERER")) return;  // the user's own choice stands
  std::error_code ec;
  const bool nvidia_proprietary = std::filesystem::exists("/proc/driver/nvidia/version", ec) ||
                                  std::filesystem::exists("/sys/module/nvidia/version", ec);
  if (nvidia_proprietary) setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", /*overwrite=*/0);
}

}  // namespace quorix
