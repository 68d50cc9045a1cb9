#include "tray/tray_menu.h"

#include <utility>

#include "manifest/manifest.h"

namespace quorix {

TraySpec quorix_tray_spec(IconPngs icon_pngs) {
  TraySpec spec;
  spec.id = kTrayId;
  spec.title = manifest::kProductName;
  spec.tooltip = translated(kTrayTooltip);
  spec.icon_name = manifest::kIdentifier;
  spec.icon_pngs = std::move(icon_pngs);
  spec.menu = {
      {"open", translated("Open Quorix")},
      {"ask", translated("Ask Quorix")},
      {"briefing", translated("View Morning Briefing")},
      {"sync", translated("Sync Now")},
      {},
      {"quit", translated("Quit Quorix")},
  };
  return spec;
}

namespace {

// Right before a show: the shell keeps the token for the next one.
void pass_activation_token(TrayTarget& target, const std::string& token) {
  if (!token.empty() && target.use_activation_token) target.use_activation_token(token);
}

}  // namespace

void on_tray_activate(TrayTarget& target, const std::string& activation_token) {
  pass_activation_token(target, activation_token);
  // The icon asks for attention because of the briefing: the click is the way to it.
  if (target.briefing_waiting && target.briefing_waiting() && target.open_briefing) return target.open_briefing();
  target.show_main_window(/*restore=*/false);
}

void on_tray_menu_item(const std::string& id, TrayTarget& target, const std::string& activation_token) {
  if (id == "open") {
    pass_activation_token(target, activation_token);
    target.show_main_window(/*restore=*/true);
  } else if (id == "ask" || id == "briefing") {
    pass_activation_token(target, activation_token);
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
  // The handlers share one target that lives as long as the icon, and the
  // token the host gave for the click to come.
  struct Clicks {
    TrayTarget target;
    std::string activation_token;
  };
  auto shared = std::make_shared<Clicks>(Clicks{std::move(target), {}});
  // A token is good for one activation: the next click takes it, used or not,
  // so that a stale one never reaches a later show.
  TrayHandlers handlers{
      .activate = [shared] { on_tray_activate(shared->target, std::exchange(shared->activation_token, {})); },
      .menu_item =
          [shared](const std::string& id) {
            on_tray_menu_item(id, shared->target, std::exchange(shared->activation_token, {}));
          },
      .shown_by_host =
          [shared](bool shown) {
            if (shared->target.shown_by_host) shared->target.shown_by_host(shown);
          },
      .activation_token = [shared](const std::string& token) { shared->activation_token = token; },
  };
  return host.create_icon(quorix_tray_spec(std::move(icon_pngs)), std::move(handlers));
}

}  // namespace quorix
