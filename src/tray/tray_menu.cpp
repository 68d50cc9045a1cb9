#include "tray/tray_menu.h"

#include <utility>

#include "manifest/manifest.h"

namespace quorix {

TraySpec quorix_tray_spec(IconPngs icon_pngs) {
  TraySpec spec;
  spec.id = kTrayId;
  spec.title = manifest::kProductName;
  spec.tooltip = kTrayTooltip;
  spec.icon_name = manifest::kIdentifier;
  spec.icon_pngs = std::move(icon_pngs);
  spec.menu = {
      {"open", "Open Quorix"}, {"ask", "Ask Quorix"}, {"briefing", "View Morning Briefing"}, {"sync", "Sync Now"}, {},
      {"quit", "Quit Quorix"},
  };
  return spec;
}

void on_tray_activate(TrayTarget& target) {
  // The icon asks for attention because of the briefing: the click is the way to it.
  if (target.briefing_waiting && target.briefing_waiting() && target.open_briefing) return target.open_briefing();
  target.show_main_window(/*restore=*/false);
}

void on_tray_menu_item(const std::string& id, TrayTarget& target) {
  if (id == "open") {
    target.show_main_window(/*restore=*/true);
  } else if (id == "ask" || id == "briefing") {
    // The window comes forward first, so the view it opens is seen.
    target.show_main_window(/*restore=*/true);
    target.emit_event_with_null_payload("tray://" + id);
  } else if (id == "sync") {
    target.emit_event_with_null_payload("tray://sync");
  } else if (id == "quit") {
    target.quit();
  }
}

Result<std::unique_ptr<TrayIcon>> create_tray(TrayHost& host, IconPngs icon_pngs, TrayTarget target) {
  // Both handlers share one target that lives as long as the icon.
  auto shared = std::make_shared<TrayTarget>(std::move(target));
  TrayHandlers handlers{
      .activate = [shared] { on_tray_activate(*shared); },
      .menu_item = [shared](const std::string& id) { on_tray_menu_item(id, *shared); },
      .shown_by_host =
          [shared](bool shown) {
            if (shared->shown_by_host) shared->shown_by_host(shown);
          },
  };
  return host.create_icon(quorix_tray_spec(std::move(icon_pngs)), std::move(handlers));
}

}  // namespace quorix
