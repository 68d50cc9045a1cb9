/*
 * Converts both directions of the bridge's text: an incoming call becomes a name and an argument
 * object, and an outcome becomes reply text. The checks run in order, each relying on those before
 * it.
 */
#include "bridge/bridge_message.h"

#include "common/json_limits.h"

namespace quorix {

Result<BridgeCall> parse_bridge_message(std::string_view text) {
  if (text.size() > kMaxBridgeMessageBytes) {
    return Error{"bridge message too large: " + std::to_string(text.size()) + " bytes"};
  }
  auto [message, fault] = parse_checked_json(text);
  if (fault == JsonFault::too_deep) {
    return Error{"bridge message nests values deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
  }
  if (fault) return Error{"bridge message is not JSON (or holds text that is not valid Unicode)"};
  if (!message.is_object()) return Error{"bridge message is not an object"};
  auto name = message.find("cmd");
  if (name == message.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
    return Error{"bridge message names no command"};
  }
  BridgeCall call{name->get<std::string>()};
  // Missing and null `args` both keep the default, so {"cmd": "x"} runs with an empty object and
  // commands can look up keys directly.
  if (auto args = message.find("args"); args != message.end() && !args->is_null()) {
    if (!args->is_object()) return Error{"arguments of `" + call.name + "` must be an object"};
    call.args = std::move(*args);
  }
  return call;
}

std::string bridge_reply_text(const Result<nlohmann::ordered_json>& outcome) {
  nlohmann::ordered_json reply = outcome ? nlohmann::ordered_json{{"ok", true}, {"value", outcome.value()}}
                                         : nlohmann::ordered_json{{"ok", false}, {"error", outcome.error()}};
  // The `replace` handler turns invalid UTF-8 in a result into U+FFFD; the default one would
  // throw.
  return reply.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace quorix
