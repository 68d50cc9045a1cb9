#pragma once
// Host events for the document: which handlers listen to which event, and
// the one message per emission that reaches them. Listeners belong to the
// page that registered them and are forgotten when a new page loads.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "bridge/command_registry.h"

namespace quorix {

class EventHub {
 public:
  // Hands a message {"event", "payload", "handlers"} to the page.
  using Delivery = std::function<void(const std::string& message)>;

  void set_delivery(Delivery delivery) { delivery_ = std::move(delivery); }

  // "plugin:event|listen": {"event": name, "handler": page handler id}
  CommandResult listen(const nlohmann::json& args);
  // "plugin:event|unlisten": {"event": name, "eventId": page handler id}
  CommandResult unlisten(const nlohmann::json& args);

  // To every listener of `event`; nothing when there is none.
  void emit(const std::string& event, const nlohmann::json& payload) const;

  void forget_page();

  static bool is_valid_event_name(const std::string& name);

 private:
  std::multimap<std::string, std::int64_t> listeners_;  // event → handler ids
  Delivery delivery_;
};

}  // namespace quorix
