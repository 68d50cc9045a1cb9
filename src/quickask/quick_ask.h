#pragma once
// Ask from anywhere: `quorix-desktop --ask [QUESTION…]` and the global
// "Quick ask" keys bring the window forward and tell the page to open Ask.
// A request that comes before the page listens is kept until it takes it.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bridge/event_hub.h"
#include "platform/global_shortcut.h"

namespace quorix {

// {"question": text or null} to the page's listeners.
inline constexpr const char* kAskRequestEvent = "quick-ask://ask";
// The status (see QuickAsk::status) whenever it changes.
inline constexpr const char* kQuickAskStatusEvent = "quick-ask://status";
// What to bind in a desktop's own keyboard settings when it offers no global keys.
inline constexpr std::string_view kAskCommand = "quorix-desktop --ask";

// A start's arguments (argv[0] first) that ask: "--ask" and the words after
// it, joined by blanks, as the question (none when there are none).
struct AskArguments {
  std::optional<std::string> question;
};
std::optional<AskArguments> read_ask_arguments(const std::vector<std::string>& arguments);

class QuickAsk {
 public:
  // `show_main_window` shows, restores and focuses the window.
  QuickAsk(EventHub& events, GlobalShortcut& shortcut, std::function<void()> show_main_window);
  QuickAsk(const QuickAsk&) = delete;
  QuickAsk& operator=(const QuickAsk&) = delete;

  // The rest run on the event loop.

  // A start's arguments: with "--ask", the window comes forward and the page
  // is asked to open Ask.
  void on_command_line(const std::vector<std::string>& arguments);
  // The window comes forward, and the page opens Ask (with `question`).
  void ask(std::optional<std::string> question);
  // The oldest request kept for the page, each once: {"question"}; then
  // nothing once all are taken.
  std::optional<nlohmann::ordered_json> take_request();

  // Requests kept while no page listens; beyond this the oldest go, as a
  // burst of starts cannot be what one user asks while the page loads.
  static constexpr std::size_t kMaxKeptRequests = 32;

  // Registers the keys: none for the default, empty text for none at all.
  void use_keys(const std::optional<std::string>& keys);

  // {"state", "keys", "trigger", "reason", "default_keys", "command"}; state
  // is "pending" (the desktop has not answered yet), "portal" (the desktop's
  // shortcut service holds the keys), "grabbed" (a grab of our own holds
  // them), "off", "unavailable", "taken" or "invalid".
  nlohmann::ordered_json status() const;

 private:
  void set_status(std::string state, std::string trigger = {}, std::string reason = {});

  EventHub& events_;
  GlobalShortcut& shortcut_;
  std::function<void()> show_main_window_;
  std::deque<std::optional<std::string>> kept_requests_;  // in the order asked
  std::uint64_t generation_ = 0;                          // drops the outcome of a registration replaced meanwhile
  std::string keys_;
  std::string state_ = "off";
  std::string trigger_;
  std::string reason_;
};

}  // namespace quorix
