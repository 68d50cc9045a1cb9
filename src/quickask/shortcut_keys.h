#pragma once
// The "Quick ask" keys as the user reads and writes them: modifiers and one
// key joined by "+", e.g. "Ctrl+Alt+Space".

#include <string>
#include <string_view>

#include "common/result.h"
#include "platform/global_shortcut.h"

namespace quorix {

// Free in the default bindings of GNOME, KDE Plasma and Xfce.
inline constexpr std::string_view kDefaultQuickAskKeys = "Ctrl+Alt+Space";

// Modifiers Ctrl (Control), Alt, Shift and Super (Meta, Logo), in any order
// and case, at least one of Ctrl, Alt and Super; then a letter, a digit,
// Space or F1 to F24.
Result<ShortcutKeys> parse_shortcut_keys(std::string_view text);

}  // namespace quorix
