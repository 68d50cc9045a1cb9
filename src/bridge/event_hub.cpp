/*
 * Turns each emission into a single message listing the event's handler ids in the order they were
 * added. A handler registered twice is listed twice.
 */
#include "bridge/event_hub.h"

namespace quorix {

void EventHub::listen(const std::string& event, std::int64_t handler) { listeners_.emplace(event, handler); }

void EventHub::unlisten(const std::string& event, std::int64_t handler) {
  auto [first, last] = listeners_.equal_range(event);
  // `erase` returns the next position, as the erased iterator is no longer usable; every duplicate
  // of the handler goes.
  for (auto it = first; it != last;) it = it->second == handler ? listeners_.erase(it) : std::next(it);
}

void EventHub::emit(const std::string& event, const nlohmann::json& payload) const {
  auto [first, last] = listeners_.equal_range(event);
  // Without a delivery the event is dropped, not queued.
  if (first == last || !delivery_) return;
  nlohmann::json handlers = nlohmann::json::array();
  for (auto it = first; it != last; ++it) handlers.push_back(it->second);
  nlohmann::json message{{"event", event}, {"payload", payload}, {"handlers", handlers}};
  delivery_(message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void EventHub::forget_page() { listeners_.clear(); }

}  // namespace quorix
