#pragma once
// Where the page may send a request through the host. The page is outside
// input to the host, so the host sends only what the program's own requests
// look like: to the saved memory service, the memory service's requests; to
// the AI provider's fixed address, its one request, the only one that may
// carry the key; and, for Settings' "Test" of an address typed but not yet
// saved, a plain GET of that address's /health. Everything else is refused
// with a reason that names what was refused.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorix {

// The AI provider's address: fixed by the program, not a setting.
inline constexpr std::string_view kAiProviderOrigin = "https://api.anthropic.com";

// Where requests go when the record names no service address.
inline constexpr std::string_view kDefaultServiceAddress = "http://localhost:8000";

struct ReachRequest {
  std::string url;
  std::string method;
  std::vector<std::pair<std::string, std::string>> headers;
  bool has_body = false;
  bool typed_address = false;  // Settings' "Test" of an unsaved address
};

struct Refusal {
  std::string reason;  // "refused: …", naming what was refused
  // The address is not the saved service's: a save of it may still be on
  // its way, so asking again once queued configuration work is done may pass.
  bool other_address = false;
};

// Nothing when `request` may be sent, given the saved service address
// (the record's api_url, or kDefaultServiceAddress when that is empty).
std::optional<Refusal> refusal_of(const ReachRequest& request, std::string_view service_address);

}  // namespace quorix
