#include "platform/linux/activation_token.h"

#include <glib.h>

#include <cstddef>
#include <cstdlib>

namespace quorix {
namespace {

// A Wayland message is at most 4096 bytes; the activate request carries the
// token beside its header and the surface.
constexpr std::size_t kLongestToken = 1024;

}  // namespace

bool usable_activation_token(std::string_view token) {
  return !token.empty() && token.size() <= kLongestToken && g_utf8_validate_len(token.data(), token.size(), nullptr);
}

std::string activation_token_for(bool wayland, std::optional<std::string_view> activation_token,
                                 std::optional<std::string_view> startup_id) {
  if (wayland && activation_token && usable_activation_token(*activation_token)) return std::string(*activation_token);
  if (startup_id && usable_activation_token(*startup_id)) return std::string(*startup_id);
  return {};
}

std::optional<std::string> take_activation_token_from_environment() {
  const char* given = std::getenv("XDG_ACTIVATION_TOKEN");
  if (!given) return std::nullopt;
  std::string token(given);
  unsetenv("XDG_ACTIVATION_TOKEN");
  return token;
}

}  // namespace quorix
