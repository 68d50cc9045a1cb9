/*
 * Splits the layout text at its first colon and each side at its commas, keeping recognised names
 * in order. Names are matched against `caption_button_name`, so reading and writing share one
 * spelling.
 */
#include "commands/caption_layout.h"

#include <algorithm>
#include <optional>

namespace quorix {
namespace {

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t";
  const auto first = text.find_first_not_of(kBlanks);
  // An all-blank piece must stop here, since substr would throw on npos.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::optional<CaptionButton> button_named(std::string_view name) {
  for (auto button : {CaptionButton::minimize, CaptionButton::maximize, CaptionButton::close}) {
    if (name == caption_button_name(button)) return button;
  }
  return std::nullopt;
}

// Appends the buttons `side` names that neither side holds yet.
void read_side(std::string_view side, std::vector<CaptionButton>& into, const CaptionLayout& so_far) {
  for (;;) {
    const auto comma = side.find(',');
    // For the last name `comma` is npos, and substr then takes the whole rest.
    if (auto button = button_named(trimmed(side.substr(0, comma)))) {
      const auto held = [&](const std::vector<CaptionButton>& buttons) {
        return std::find(buttons.begin(), buttons.end(), *button) != buttons.end();
      };
      // `into` is itself one of the lists in `so_far`, so "close,close" finds the first entry and
      // adds nothing.
      if (!held(so_far.start) && !held(so_far.end)) into.push_back(*button);
    }
    if (comma == std::string_view::npos) return;
    side.remove_prefix(comma + 1);
  }
}

}  // namespace

CaptionLayout read_caption_layout(std::string_view decoration_layout) {
  CaptionLayout layout;
  const auto colon = decoration_layout.find(':');
  // The start is read first and wins: "close:minimize,close" gives close at the start and only
  // minimize at the end.
  read_side(decoration_layout.substr(0, colon), layout.start, layout);
  // A second colon stays inside its name, so "close:menu:minimize" puts nothing at the end.
  if (colon != std::string_view::npos) read_side(decoration_layout.substr(colon + 1), layout.end, layout);
  return layout;
}

std::string_view caption_button_name(CaptionButton button) {
  switch (button) {
    case CaptionButton::minimize: return "minimize";
    case CaptionButton::maximize: return "maximize";
    case CaptionButton::close: return "close";
  }
  return {};
}

}  // namespace quorix
