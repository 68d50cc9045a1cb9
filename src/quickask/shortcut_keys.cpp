/*
 * Reads a shortcut written as text into modifier flags and a key name, or an error worded for the
 * user. The text is cut at each plus sign: the last part is the key, the ones before it are
 * modifiers. Letter case and blanks around a part do not matter, so " ctrl + ALT+space" sets ctrl
 * and alt with the key "space".
 */
#include "quickask/shortcut_keys.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "common/ascii.h"

namespace quorix {
namespace {

// Empty parts are kept: "Ctrl+" gives "Ctrl" and "", and empty text gives one empty part, so the
// result has a last element. The views point into the caller's text.
std::vector<std::string_view> parts_of(std::string_view text) {
  std::vector<std::string_view> parts;
  while (true) {
    auto plus = text.find('+');
    parts.push_back(text.substr(0, plus));
    if (plus == std::string_view::npos) return parts;
    text.remove_prefix(plus + 1);
  }
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// The keysym name of a key the user may choose, or nothing.
std::optional<std::string> keysym_of(std::string_view key) {
  if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0]))) return ascii_lower(key);
  std::string name = ascii_lower(key);
  if (name == "space") return "space";
  // At most two digits follow the f, so stoi can neither throw nor overflow; a lone "f" has
  // already returned as a letter.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f' &&
      std::all_of(name.begin() + 1, name.end(), [](unsigned char c) { return std::isdigit(c); })) {
    int number = std::stoi(name.substr(1));
    // "f5" becomes "F5", while "f05", "f0" and "f25" are refused.
    if (number >= 1 && number <= 24 && name[1] != '0') return "F" + std::to_string(number);
  }
  return std::nullopt;
}

}  // namespace

Result<ShortcutKeys> parse_shortcut_keys(std::string_view text) {
  auto parts = parts_of(trimmed(text));
  if (parts.size() < 2) return Error{"choose at least one of Ctrl, Alt or Super with a key, e.g. Ctrl+Alt+Space"};
  ShortcutKeys keys;
  // Stops before the last part, the key. A repeated modifier just sets its flag again.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    std::string modifier = ascii_lower(trimmed(parts[i]));
    bool* flag = modifier == "ctrl" || modifier == "control"                       ? &keys.ctrl
                 : modifier == "alt"                                               ? &keys.alt
                 : modifier == "shift"                                             ? &keys.shift
                 : modifier == "super" || modifier == "meta" || modifier == "logo" ? &keys.super
                                                                                   : nullptr;
    if (!flag) return Error{"\"" + std::string(trimmed(parts[i])) + "\" is not a modifier (Ctrl, Alt, Shift or Super)"};
    *flag = true;
  }
  // Shift does not count by itself: "Shift+K" fails here, "Ctrl+Shift+K" passes.
  if (!keys.ctrl && !keys.alt && !keys.super) {
    return Error{"choose at least one of Ctrl, Alt or Super with the key"};
  }
  auto key = keysym_of(trimmed(parts.back()));
  if (!key)
    return Error{"\"" + std::string(trimmed(parts.back())) +
                 "\" is not a key Quick ask can use (a letter, a digit, Space or F1–F24)"};
  keys.key = *key;
  return keys;
}

}  // namespace quorix
