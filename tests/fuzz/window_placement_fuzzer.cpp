// The kept window's file on any bytes: it reads as a placement or as
// nothing; one that reads writes back as the same, and fitted to any screen
// it is a window of a real size.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "manifest/manifest.h"
#include "window/window_placement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorix;
  const auto read = parse_window_placement(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!read) return 0;
  if (parse_window_placement(serialise_window_placement(*read)) != read) std::abort();
  const std::vector<std::vector<ScreenMonitor>> screens{
      {},
      {{{0, 0, 1600, 1000}, {0, 32, 1600, 968}, true}},
      {{{0, 0, 640, 480}, {0, 0, 640, 480}, false}, {{-1920, -200, 1920, 1080}, {-1920, -200, 1920, 1080}, true}},
  };
  const auto& window = manifest::kMainWindow;
  for (const auto& monitors : screens) {
    const auto fitted = fit_to_screen(*read, monitors);
    if (fitted.width < window.min_width || fitted.height < window.min_height) std::abort();
    if (fitted.width > kMaxWindowCoordinate || fitted.height > kMaxWindowCoordinate) std::abort();
    if (fitted.position.has_value() != read->position.has_value()) std::abort();
  }
  return 0;
}
