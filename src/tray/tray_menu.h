#pragma once
// The tray: its icon, its menu and what each entry does, against a few
// window and event operations that the shell provides.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "common/result.h"
#include "platform/tray_icon.h"

namespace quorix {

inline constexpr std::string_view kTrayId = "quorix-tray";
inline constexpr std::string_view kTrayTooltip = "Quorix — your company's memory";

// The shell's side of the tray. Every operation ignores its own failures.
struct TrayTarget {
  // Shows the window `main` and gives it the input focus; with `restore`, a
  // minimised window is restored first. Nothing when the window is gone.
  std::function<void(bool restore)> show_main_window;
  // Sends `event` with the payload null to every listener.
  std::function<void(const std::string& event)> emit_event_with_null_payload;
  // Asks the event loop to end the program with status 0.
  std::function<void()> quit;
};

// The icon and its menu: open, ask, briefing, sync, a separator, quit; the icon is
// the window icon.
TraySpec quorix_tray_spec(std::span<const unsigned char> icon_png);

// A left click on the icon: show and focus, without restoring.
void on_tray_activate(TrayTarget& target);

// A chosen menu entry; an id that is not in the menu does nothing.
void on_tray_menu_item(const std::string& id, TrayTarget& target);

// Builds the icon with its menu and handlers in `host`. The icon stays on the
// desktop while the returned object lives.
Result<std::unique_ptr<TrayIcon>> create_tray(TrayHost& host, std::span<const unsigned char> icon_png,
                                              TrayTarget target);

}  // namespace quorix
