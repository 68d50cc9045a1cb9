#pragma once
// The page's door to the desktop's notifications:
//   notify_briefing_ready  {"attention": n}: "Your morning briefing is ready",
//                          with how many items need attention; clicking it
//                          brings the window forward on Briefing. Answers
//                          once the notification service has taken it or not:
//                          {"delivered": true} or {"delivered": false,
//                          "reason": "no-service" | "refused" | "timeout",
//                          "message": text}. A notice that was not delivered,
//                          or expired unread, leaves the briefing waiting.
//   briefing_opened        {}: the page shows Briefing; nothing waits any more.
// The host writes the words, so the page cannot put other text in front of
// the user in the program's name.

#include <functional>

#include "bridge/command_registry.h"
#include "common/icon_pngs.h"
#include "platform/shell.h"
#include "tray/briefing_attention.h"

namespace quorix {

// Shown through translated().
inline constexpr std::string_view kBriefingReadyTitle = N_("Your morning briefing is ready");

// The notification's body for `attention` items, in the language in use.
std::string briefing_ready_body(long long attention);

struct BriefingNotices {
  Shell& shell;
  BriefingAttention& attention;
  IconPngs icon_pngs;  // the program's icon, shown with the notice
  // Runs on the event loop when the notice is clicked.
  std::function<void()> open_briefing;
};

// The shell and the attention must outlive the registry's use.
void add_notification_commands(CommandRegistry& registry, BriefingNotices notices);

}  // namespace quorix
