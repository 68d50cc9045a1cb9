#pragma once
// The user's search words as an FTS5 query, and an FTS5 snippet as the
// page shows it. Pure.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorix {

// Each word separated by white space becomes a quoted phrase matched as a
// prefix ("word"*), all of them required: quotes inside a word are doubled,
// so nothing the user types is read as query syntax (NEAR, -, *, :, ^, …).
// Empty when there are no words.
std::string fts_query_for(std::string_view words);

// What snippet() marks the found words with: characters a kept text never
// holds (keeping a turn takes them out).
inline constexpr char kMarkOpen = '\x01';
inline constexpr char kMarkClose = '\x02';

struct MarkedSnippet {
  std::string text;
  std::vector<std::pair<std::size_t, std::size_t>> marks;  // [start, end) in UTF-16 units of `text`
};

// The snippet without its marks, and where they were.
MarkedSnippet read_marked_snippet(std::string_view snippet);

// `text` without the mark characters.
std::string without_marks(std::string_view text);

}  // namespace quorix
