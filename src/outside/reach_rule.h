#pragma once
// Where the page may send a request through the host. The page is outside
// input to the host, so the host sends only what the program's own requests
// look like: to the saved memory service, the memory service's requests; to
// the chosen AI provider, its one request, the only one that may carry a key;
// and, for Settings' "Test" of an address typed but not yet saved, a plain
// GET of that address's /health. Everything else is refused with a reason
// that names what was refused.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorix {

// The AI providers' fixed addresses. A server on the user's own machines
// ("local") is the one provider whose address is a setting.
inline constexpr std::string_view kAnthropicOrigin = "https://api.anthropic.com";
inline constexpr std::string_view kOpenAiOrigin = "https://api.openai.com";

// Which AI provider answers when the memory cannot, as saved: only that one
// is reached.
struct ProviderChoice {
  std::string provider;       // "anthropic" (also when empty), "openai" or "local"
  std::string local_address;  // for "local": the server's base address; requests go to <base>/chat/completions
};

// Where requests go when the record names no service address; the page
// falls back to the same one (DefaultServiceAddress in ui/src/api).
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
// (the record's api_url, or kDefaultServiceAddress when that is empty) and
// the saved choice of AI provider.
std::optional<Refusal> refusal_of(const ReachRequest& request, std::string_view service_address,
                                  const ProviderChoice& provider = {});

}  // namespace quorix
