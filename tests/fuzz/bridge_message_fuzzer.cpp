// Messages from the page: any text gives a call or an error, never a crash,
// and every reply is one JSON object.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bridge/bridge_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorix;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto call = parse_bridge_message(text);
  const std::string reply =
      call ? bridge_reply_text(nlohmann::ordered_json(call.value().args)) : bridge_reply_text(Error{call.error()});
  if (!nlohmann::json::parse(reply, nullptr, false).is_object()) std::abort();
  return 0;
}
