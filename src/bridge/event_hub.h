#pragma once
// Host events for the document: which page handlers listen to which event,
// and the one message per emission that reaches them. Listeners belong to
// the page that registered them and are forgotten when a new page loads.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace quorix {

class EventHub {
 public:
  // Hands a message {"event", "payload", "handlers"} to the page.
  using Delivery = std::function<void(const std::string& message)>;

  void set_delivery(Delivery delivery) { delivery_ = std::move(delivery); }

  void listen(const std::string& event, std::int64_t handler);
  void unlisten(const std::string& event, std::int64_t handler);

  bool has_listeners(const std::string& event) const { return listeners_.contains(event); }

  // To every listener of `event`; nothing when there is none.
  void emit(const std::string& event, const nlohmann::json& payload) const;

  void forget_page();

 private:
  std::multimap<std::string, std::int64_t> listeners_;  // event → handler ids
  Delivery delivery_;
};

}  // namespace quorix
