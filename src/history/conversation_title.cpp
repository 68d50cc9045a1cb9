/*
 * Makes a conversation title from its first question, and offers the trimming and character
 * counting that this needs. Lengths count UTF-8 characters while cuts are byte positions, so
 * continuation bytes are skipped throughout.
 */
#include "history/conversation_title.h"

namespace quorix {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string trimmed(std::string_view text) {
  std::size_t start = 0;
  std::size_t end = text.size();
  while (start < end && is_space(text[start])) ++start;
  while (end > start && is_space(text[end - 1])) --end;
  return std::string(text.substr(start, end - start));
}

std::size_t character_count(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += is_continuation(c) ? 0 : 1;
  return count;
}

std::string title_for_question(std::string_view question) {
  std::string line;
  for (char c : trimmed(question)) {
    if (is_space(c)) {
      if (!line.empty() && line.back() != ' ') line += ' ';
    } else {
      line += c;
    }
  }
  if (character_count(line) <= kTitleCharacters) return line;
  // The byte where the character after the first kTitleCharacters begins.
  std::size_t end = 0;
  // The length check above ensures an 81st character, so the loop ends at the break and `end` is a
  // valid index.
  for (std::size_t characters = 0; end < line.size(); ++end) {
    if (is_continuation(line[end])) continue;
    if (characters == kTitleCharacters) break;
    ++characters;
  }
  std::size_t cut = end;
  // A space at `end` means the cut already falls between words. Otherwise it moves back to the
  // last space; a first word of 90 characters has none and is cut after 80.
  if (line[end] != ' ') {
    const std::size_t space = line.rfind(' ', end);
    if (space != std::string::npos && space > 0) cut = space;
  }
  while (cut > 0 && line[cut - 1] == ' ') --cut;
  return line.substr(0, cut) + "…";
}

}  // namespace quorix
