#include "window/window_placement.h"

#include <algorithm>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "common/json_limits.h"
#include "manifest/manifest.h"

namespace quorix {
namespace {

using nlohmann::json;

std::optional<int> whole_number(const json& record, const char* key, int low, int high) {
  auto it = record.find(key);
  if (it == record.end() || !it->is_number_integer()) return std::nullopt;
  // Compared as 64-bit first: a huge number must not wrap into range.
  const auto value = it->get<std::int64_t>();
  if (value < low || value > high) return std::nullopt;
  return static_cast<int>(value);
}

bool absent(const json& record, const char* key) {
  auto it = record.find(key);
  return it == record.end() || it->is_null();
}

std::int64_t overlap(const WindowRect& a, const WindowRect& b) {
  const std::int64_t width = std::min<std::int64_t>(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const std::int64_t height = std::min<std::int64_t>(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return width > 0 && height > 0 ? width * height : 0;
}

const ScreenMonitor* monitor_for(const WindowPlacement& kept, std::span<const ScreenMonitor> monitors) {
  if (monitors.empty()) return nullptr;
  if (kept.position) {
    const WindowRect window{kept.position->x, kept.position->y, kept.width, kept.height};
    const ScreenMonitor* best = nullptr;
    std::int64_t best_overlap = 0;
    for (const auto& monitor : monitors) {
      if (const auto shared = overlap(window, monitor.geometry); shared > best_overlap) {
        best = &monitor;
        best_overlap = shared;
      }
    }
    if (best) return best;
  }
  auto primary = std::find_if(monitors.begin(), monitors.end(), [](const auto& m) { return m.primary; });
  return primary != monitors.end() ? &*primary : &monitors.front();
}

// `start` moved so that [start, start + length) lies inside the area, or at
// the area's start when it cannot.
int inside(int start, int length, int area_start, int area_length) {
  return std::max(std::min(start, area_start + area_length - length), area_start);
}

}  // namespace

std::optional<WindowPlacement> parse_window_placement(std::string_view text) {
  if (!json_nesting_within(text)) return std::nullopt;
  const json record = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!record.is_object()) return std::nullopt;
  WindowPlacement placement;
  auto width = whole_number(record, "width", 1, kMaxWindowCoordinate);
  auto height = whole_number(record, "height", 1, kMaxWindowCoordinate);
  auto maximized = record.find("maximized");
  if (!width || !height || maximized == record.end() || !maximized->is_boolean()) return std::nullopt;
  placement.width = *width;
  placement.height = *height;
  placement.maximized = maximized->get<bool>();
  if (absent(record, "x") && absent(record, "y")) return placement;
  auto x = whole_number(record, "x", -kMaxWindowCoordinate, kMaxWindowCoordinate);
  auto y = whole_number(record, "y", -kMaxWindowCoordinate, kMaxWindowCoordinate);
  if (!x || !y) return std::nullopt;
  placement.position = WindowPoint{*x, *y};
  return placement;
}

std::string serialise_window_placement(const WindowPlacement& placement) {
  nlohmann::ordered_json record;
  record["width"] = placement.width;
  record["height"] = placement.height;
  record["x"] = placement.position ? json(placement.position->x) : json(nullptr);
  record["y"] = placement.position ? json(placement.position->y) : json(nullptr);
  record["maximized"] = placement.maximized;
  return record.dump(2) + "\n";
}

WindowPlacement fit_to_screen(const WindowPlacement& kept, std::span<const ScreenMonitor> monitors) {
  const auto& window = manifest::kMainWindow;
  WindowPlacement fitted = kept;
  const ScreenMonitor* monitor = monitor_for(kept, monitors);
  if (monitor) {
    const WindowRect& area = monitor->work_area;
    fitted.width = std::min(fitted.width, area.width);
    fitted.height = std::min(fitted.height, area.height);
  }
  // The minimum wins over a work area smaller than it.
  fitted.width = std::max(fitted.width, window.min_width);
  fitted.height = std::max(fitted.height, window.min_height);
  if (monitor && fitted.position) {
    const WindowRect& area = monitor->work_area;
    fitted.position->x = inside(fitted.position->x, fitted.width, area.x, area.width);
    fitted.position->y = inside(fitted.position->y, fitted.height, area.y, area.height);
  }
  return fitted;
}

bool fills_a_monitor(const WindowPlacement& placement, std::span<const ScreenMonitor> monitors) {
  auto fills = [&](const WindowRect& area) {
    return placement.width == area.width && placement.height == area.height &&
           (!placement.position || (placement.position->x == area.x && placement.position->y == area.y));
  };
  return std::any_of(monitors.begin(), monitors.end(),
                     [&](const ScreenMonitor& m) { return fills(m.work_area) || fills(m.geometry); });
}

}  // namespace quorix
