#pragma once
// The page's door to the desktop's notifications:
//   notify_briefing_ready  {"attention": n}: "Your morning briefing is ready",
//                          with how many items need attention; clicking it
//                          brings the window forward on Briefing
// The host writes the words, so the page cannot put other text in front of
// the user in the program's name.

#include <functional>

#include "bridge/command_registry.h"
#include "platform/shell.h"

namespace quorix {

inline constexpr std::string_view kBriefingReadyTitle = "Your morning briefing is ready";

// The notification's body for `attention` items.
std::string briefing_ready_body(long long attention);

// `open_briefing` runs on the event loop when the notification is clicked.
// The shell must outlive the registry's use.
void add_notification_commands(CommandRegistry& registry, Shell& shell, std::function<void()> open_briefing);

}  // namespace quorix
