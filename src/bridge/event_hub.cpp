#include "bridge/event_hub.h"

#include <algorithm>
#include <cctype>

namespace quorix {
namespace {

Result<std::string> event_argument(const nlohmann::json& args, std::string_view command) {
  auto name = text_argument(args, "event", command);
  if (!name) return name;
  if (!EventHub::is_valid_event_name(name.value())) {
    return argument_error("event", command, "event names hold only letters, digits, '-', '/', ':' and '_'");
  }
  return name;
}

Result<std::int64_t> handler_argument(const nlohmann::json& args, const char* key, std::string_view command) {
  auto it = args.find(key);
  if (it == args.end() || !it->is_number_integer()) {
    return argument_error(key, command, "expected the handler's whole-number id");
  }
  return it->get<std::int64_t>();
}

}  // namespace

bool EventHub::is_valid_event_name(const std::string& name) {
  return !name.empty() && name.size() <= 256 && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '/' || c == ':' || c == '_';
  });
}

CommandResult EventHub::listen(const nlohmann::json& args) {
  constexpr std::string_view command = "plugin:event|listen";
  auto event = event_argument(args, command);
  if (!event) return Error{event.error()};
  auto handler = handler_argument(args, "handler", command);
  if (!handler) return Error{handler.error()};
  listeners_.emplace(event.value(), handler.value());
  return nlohmann::ordered_json(handler.value());
}

CommandResult EventHub::unlisten(const nlohmann::json& args) {
  constexpr std::string_view command = "plugin:event|unlisten";
  auto event = event_argument(args, command);
  if (!event) return Error{event.error()};
  auto handler = handler_argument(args, "eventId", command);
  if (!handler) return Error{handler.error()};
  auto [first, last] = listeners_.equal_range(event.value());
  for (auto it = first; it != last;) it = it->second == handler.value() ? listeners_.erase(it) : std::next(it);
  return nlohmann::ordered_json(nullptr);
}

void EventHub::emit(const std::string& event, const nlohmann::json& payload) const {
  auto [first, last] = listeners_.equal_range(event);
  if (first == last || !delivery_) return;
  nlohmann::json handlers = nlohmann::json::array();
  for (auto it = first; it != last; ++it) handlers.push_back(it->second);
  nlohmann::json message{{"event", event}, {"payload", payload}, {"handlers", handlers}};
  delivery_(message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void EventHub::forget_page() { listeners_.clear(); }

}  // namespace quorix
