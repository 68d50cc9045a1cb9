#pragma once
// A briefing the user has not been told of: its notice reached no
// notification service, or the service let it expire unread. While one
// waits, the tray icon asks for attention and its click opens Briefing;
// opening Briefing, by any way, ends the wait.

#include <functional>
#include <string_view>
#include <utility>

#include "common/translation.h"

namespace quorix {

// Shown through translated(), in the tooltip.
inline constexpr std::string_view kBriefingWaitingReason = N_("Your morning briefing is waiting");

class BriefingAttention {
 public:
  // `tell` hears each change: true when a briefing starts to wait, false
  // when it stops. Event loop only, like everything here.
  explicit BriefingAttention(std::function<void(bool waiting)> tell) : tell_(std::move(tell)) {}

  // The notice did not reach the user: never shown, or expired unread.
  void notice_missed() { set(true); }
  // The page shows Briefing.
  void briefing_opened() { set(false); }
  bool waiting() const { return waiting_; }

 private:
  void set(bool waiting) {
    if (waiting_ == waiting) return;
    waiting_ = waiting;
    if (tell_) tell_(waiting);
  }

  std::function<void(bool)> tell_;
  bool waiting_ = false;
};

}  // namespace quorix
