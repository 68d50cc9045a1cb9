#pragma once
// Limits on JSON from outside (the configuration file, bridge messages). A
// document nested without bound would overflow the stack wherever it is
// copied or destroyed, and blow up when written back indented, so its depth
// is checked on the text before anything parses it.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string_view>

namespace quorix {

inline constexpr std::size_t kMaxJsonDepth = 64;

// True when no array or object in `text` lies deeper than `max_depth`
// levels. Reads the text as JSON would (brackets inside strings do not
// count); says nothing about whether the rest is valid.
bool json_nesting_within(std::string_view text, std::size_t max_depth = kMaxJsonDepth);

// Why outside text gave no value.
enum class JsonFault {
  too_deep,  // nested deeper than kMaxJsonDepth
  not_json,  // not JSON, or text that is not valid Unicode
};

// `text` parsed, its depth checked first; `value` is null on a fault.
struct CheckedJson {
  nlohmann::json value;
  std::optional<JsonFault> fault;
};
CheckedJson parse_checked_json(std::string_view text);

}  // namespace quorix
