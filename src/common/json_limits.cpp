/*
 * Refuses deeply nested JSON by scanning the text once and counting open brackets, before the
 * parser builds any value.
 */
#include "common/json_limits.h"

namespace quorix {

bool json_nesting_within(std::string_view text, std::size_t max_depth) {
  std::size_t depth = 0;
  bool in_string = false, escaped = false;
  for (char c : text) {
    if (in_string) {
      // The character after a backslash is passed over, so an escaped quote does not end the
      // string.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // Counts first, then compares: with max_depth 2, [[1]] passes and [[[1]]] stops at its third
      // bracket.
      if (++depth > max_depth) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

CheckedJson parse_checked_json(std::string_view text) {
  if (!json_nesting_within(text)) return {nullptr, JsonFault::too_deep};
  auto value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return {nullptr, JsonFault::not_json};
  return {std::move(value), std::nullopt};
}

}  // namespace quorix
