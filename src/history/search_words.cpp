/*
 * Turns typed words into an FTS5 query and splits a marked snippet into plain text and highlight
 * ranges, with the same two mark characters dropped from the words and read as range ends in the
 * snippet.
 */
#include "history/search_words.h"

namespace quorix {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// UTF-16 units of the code point that begins with `lead`: two for the four-byte forms.
std::size_t utf16_units(unsigned char lead) {
  if ((lead & 0xC0) == 0x80) return 0;  // a continuation byte counts with its lead
  return lead >= 0xF0 ? 2 : 1;
}

}  // namespace

std::string fts_query_for(std::string_view words) {
  std::string query;
  std::size_t at = 0;
  while (at < words.size()) {
    while (at < words.size() && is_space(words[at])) ++at;
    const std::size_t start = at;
    while (at < words.size() && !is_space(words[at])) ++at;
    if (start == at) break;
    std::string phrase;
    for (char c : words.substr(start, at - start)) {
      if (c == kMarkOpen || c == kMarkClose) continue;
      if (c == '"') phrase += '"';
      phrase += c;
    }
    // A word made only of mark characters leaves nothing to quote.
    if (phrase.empty()) continue;
    if (!query.empty()) query += ' ';
    // Typing a"b cd gives "a""b"* "cd"*, where the space means AND to FTS5.
    query += '"' + phrase + "\"*";
  }
  return query;
}

MarkedSnippet read_marked_snippet(std::string_view snippet) {
  MarkedSnippet read;
  std::size_t units = 0;
  std::size_t open_at = 0;
  bool open = false;
  for (char c : snippet) {
    if (c == kMarkOpen) {
      open = true;
      open_at = units;
      continue;
    }
    if (c == kMarkClose) {
      // For é, open mark, ab, close mark, the range is [1, 3), though é takes two bytes. An empty
      // range or an unopened close adds nothing.
      if (open && units > open_at) read.marks.emplace_back(open_at, units);
      open = false;
      continue;
    }
    read.text += c;
    units += utf16_units(static_cast<unsigned char>(c));
  }
  return read;
}

std::string without_marks(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (char c : text) {
    // Multi-byte UTF-8 characters use only bytes from 0x80 up, so none is split here.
    if (c != kMarkOpen && c != kMarkClose) kept += c;
  }
  return kept;
}

}  // namespace quorix
