#pragma once
// A conversation's title. Pure.

#include <cstddef>
#include <string>
#include <string_view>

namespace quorix {

inline constexpr std::size_t kTitleCharacters = 80;

// The first question on one line (runs of white space become one space),
// trimmed, cut to at most kTitleCharacters characters at a word boundary
// when it is longer (mid-word only for a first word that long), with "…"
// after a cut.
std::string title_for_question(std::string_view question);

// The text with white space at both ends taken away.
std::string trimmed(std::string_view text);

// Characters (code points) in UTF-8 `text`.
std::size_t character_count(std::string_view text);

}  // namespace quorix
