#pragma once
// The bridge's wire format. A call is a JSON object
//   {"cmd": "<name>", "args": {…}}
// and every reply is a JSON object, {"ok": true, "value": …} or
// {"ok": false, "error": "<text>"}, that the page turns into a resolved or
// rejected promise.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

#include "common/result.h"

namespace quorix {

// Calls larger than this are refused before they are parsed.
inline constexpr std::size_t kMaxBridgeMessageBytes = std::size_t{8} * 1024 * 1024;

struct BridgeCall {
  std::string name;
  nlohmann::json args = nlohmann::json::object();
};

Result<BridgeCall> parse_bridge_message(std::string_view text);

std::string bridge_reply_text(const Result<nlohmann::ordered_json>& outcome);

}  // namespace quorix
