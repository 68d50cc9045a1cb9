/*
 * Turns the `--ask` words of a start, or a press of the global keys, into a request to the page. A
 * request goes out as an event when the page listens, else it waits in a bounded queue that
 * take_request empties. Registering the keys is a separate path: use_keys replaces the last
 * binding, and each new state goes through set_status, which stores it and tells the page.
 */
#include "quickask/quick_ask.h"

#include <utility>

#include "quickask/shortcut_keys.h"

namespace quorix {

std::optional<AskArguments> read_ask_arguments(const std::vector<std::string>& arguments) {
  // Only the first "--ask" counts; a later one is a word of the question, so `--ask a --ask` asks
  // "a --ask".
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i] != "--ask") continue;
    std::string question;
    for (std::size_t word = i + 1; word < arguments.size(); ++word) {
      // An empty word would double the blank: "what", "", "now" gives "what now".
      if (arguments[word].empty()) continue;
      if (!question.empty()) question += ' ';
      question += arguments[word];
    }
    // Blanks alone are no question, yet still a request, unlike the nullopt below.
    if (question.find_first_not_of(" \t\r\n") == std::string::npos) return AskArguments{};
    return AskArguments{std::move(question)};
  }
  return std::nullopt;
}

QuickAsk::QuickAsk(EventHub& events, GlobalShortcut& shortcut, std::function<void()> show_main_window)
    : events_(events), shortcut_(shortcut), show_main_window_(std::move(show_main_window)) {}

void QuickAsk::on_command_line(const std::vector<std::string>& arguments) {
  if (auto asked = read_ask_arguments(arguments)) ask(std::move(asked->question));
}

void QuickAsk::ask(std::optional<std::string> question) {
  show_main_window_();
  if (!events_.has_listeners(kAskRequestEvent)) {
    // No page listens yet (it is loading): it takes every request at boot, in order.
    if (kept_requests_.size() == kMaxKeptRequests) kept_requests_.pop_front();
    // With 32 kept, the 33rd pushes out the first. An entry of nullopt is a request without a
    // question.
    kept_requests_.push_back(std::move(question));
    return;
  }
  events_.emit(kAskRequestEvent, {{"question", question ? nlohmann::json(*question) : nlohmann::json(nullptr)}});
}

std::optional<nlohmann::ordered_json> QuickAsk::take_request() {
  if (kept_requests_.empty()) return std::nullopt;
  const std::optional<std::string>& oldest = kept_requests_.front();
  // Copied before pop_front, which destroys what `oldest` refers to.
  nlohmann::ordered_json request{{"question", oldest ? nlohmann::json(*oldest) : nlohmann::json()}};
  kept_requests_.pop_front();
  return request;
}

void QuickAsk::use_keys(const std::optional<std::string>& keys) {
  // Counted up on every path, off and invalid included, so a late outcome of an earlier bind no
  // longer matches.
  const std::uint64_t generation = ++generation_;
  shortcut_.unbind();
  const std::string text = keys.value_or(std::string(kDefaultQuickAskKeys));
  if (text.empty()) {
    keys_.clear();
    return set_status("off");
  }
  auto parsed = parse_shortcut_keys(text);
  if (!parsed) {
    // The rejected text stays as given, so the status shows it beside the reason.
    keys_ = text;
    return set_status("invalid", {}, parsed.error());
  }
  keys_ = shortcut_keys_text(parsed.value());
  // Set before bind, so an outcome that came during the call would not be overwritten by
  // "pending".
  set_status("pending");
  shortcut_.bind(
      parsed.value(), "Ask Quorix",
      [this, generation](const ShortcutOutcome& outcome) {
        if (generation != generation_) return;
        switch (outcome.state) {
          case ShortcutOutcome::State::portal: return set_status("portal", outcome.trigger);
          case ShortcutOutcome::State::grabbed: return set_status("grabbed", outcome.trigger);
          case ShortcutOutcome::State::taken: return set_status("taken", outcome.trigger, outcome.reason);
          case ShortcutOutcome::State::unavailable: return set_status("unavailable", {}, outcome.reason);
        }
      },
      [this] { ask(std::nullopt); });
}

nlohmann::ordered_json QuickAsk::status() const {
  return {{"state", state_},
          {"keys", keys_},
          {"trigger", trigger_},
          {"reason", reason_},
          {"default_keys", std::string(kDefaultQuickAskKeys)},
          {"command", std::string(kAskCommand)}};
}

void QuickAsk::set_status(std::string state, std::string trigger, std::string reason) {
  // All three fields change before the event, because status() reads them; an omitted trigger or
  // reason clears the old one.
  state_ = std::move(state);
  trigger_ = std::move(trigger);
  reason_ = std::move(reason);
  events_.emit(kQuickAskStatusEvent, nlohmann::json(status()));
}

}  // namespace quorix
