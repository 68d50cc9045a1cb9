/*
 * Sets an environment variable that turns off WebKitGTK's DMA-BUF renderer, provided the variable
 * is unset, the library's version is within the limit and an NVIDIA driver version file exists.
 */
#include "platform/linux/dmabuf_guard.h"

#include <webkit2/webkit2.h>

#include <cstdlib>
#include <filesystem>

namespace quorix {
namespace {

// The newest WebKitGTK series the guard applies to.
constexpr unsigned kLastAffectedMajor = 2;
constexpr unsigned kLastAffectedMinor = 50;

// 2.50 is within the limit (50 <= 50), 2.51 is not, and 3.0 fails on its major number whatever its
// minor.
bool affected_webkit() {
  const unsigned major = webkit_get_major_version(), minor = webkit_get_minor_version();
  return major < kLastAffectedMajor || (major == kLastAffectedMajor && minor <= kLastAffectedMinor);
}

}  // namespace

void guard_against_blank_dmabuf_renderer() {
  if (std::getenv("WEBKIT_DISABLE_DMABUF_RENDERER") || !affected_webkit()) return;  // the user's own choice stands
  // With an error code exists() returns false instead of throwing, so a failed check counts as no
  // driver.
  std::error_code ec;
  const bool nvidia_proprietary = std::filesystem::exists("/proc/driver/nvidia/version", ec) ||
                                  std::filesystem::exists("/sys/module/nvidia/version", ec);
  if (nvidia_proprietary) setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", /*overwrite=*/0);
}

}  // namespace quorix
