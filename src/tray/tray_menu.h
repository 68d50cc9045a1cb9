#pragma once
// The tray: its icon, its menu and what each entry does, against a few
// window and event operations that the shell provides.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/icon_pngs.h"
#include "common/result.h"
#include "common/translation.h"
#include "platform/tray_icon.h"

namespace quorix {

inline constexpr std::string_view kTrayId = "quorix-tray";
inline constexpr std::string_view kTrayTooltip = N_("Quorix — your company's memory");

// The shell's side of the tray. Every operation ignores its own failures.
struct TrayTarget {
  // Shows the window `main` and gives it the input focus; with `restore`, a
  // minimised window is restored first. Nothing when the window is gone.
  std::function<void(bool restore)> show_main_window;
  // Sends `event` with the payload null to every listener.
  std::function<void(const std::string& event)> emit_event_with_null_payload;
  // Asks the event loop to end the program with status 0.
  std::function<void()> quit;
  // Whether a tray host shows the icon, when that is known and when it
  // changes (see TrayHandlers::shown_by_host). May be empty.
  std::function<void(bool shown)> shown_by_host;
  // Whether a briefing waits unseen (BriefingAttention); while one does, a
  // click on the icon opens it. May be empty.
  std::function<bool()> briefing_waiting;
  // Brings the window forward on Briefing, as a click on its notice does.
  std::function<void()> open_briefing;
  // Hands the tray host's activation token to the show that follows (see
  // Shell::use_activation_token). May be empty.
  std::function<void(const std::string& token)> use_activation_token;
};

// The icon and its menu: open, ask, briefing, sync, a separator, quit; the icon is
// the program's, by its installed name and as images. The texts are in the
// language in use (common/host_language.h) when it is called.
TraySpec quorix_tray_spec(IconPngs icon_pngs);

// A left click on the icon: show and focus, without restoring; while a
// briefing waits, open it instead. The tray host's `activation_token` for the
// click, if any, goes to that show.
void on_tray_activate(TrayTarget& target, const std::string& activation_token = {});

// A chosen menu entry; an id that is not in the menu does nothing. The tray
// host's `activation_token`, if any, goes to the show the entry makes, and
// nowhere when it makes none.
void on_tray_menu_item(const std::string& id, TrayTarget& target, const std::string& activation_token = {});

// Builds the icon with its menu and handlers in `host`. The icon stays on the
// desktop while the returned object lives. A token the host gives is for the
// click or entry that follows it alone.
Result<std::unique_ptr<TrayIcon>> create_tray(TrayHost& host, IconPngs icon_pngs, TrayTarget target);

}  // namespace quorix
