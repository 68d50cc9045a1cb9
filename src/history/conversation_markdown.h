#pragma once
// A kept conversation as a Markdown file the user saves. Pure.

#include <cstdint>
#include <functional>
#include <string>

#include "history/history_records.h"

namespace quorix {

// Writes a time (ms since 1970) as the reader of the file reads it.
using TimeText = std::function<std::string(std::int64_t)>;

// The local date and time, "2025-06-02 08:14".
std::string local_time_text(std::int64_t ms_since_1970);

// The title as the heading; then each turn: its question as a heading, the
// answer's Markdown as it stands, a line that says where the answer came
// from, the sources its record lists (title, address when it has one), and
// when it was asked.
std::string conversation_markdown(const Conversation& conversation, const TimeText& time_text = local_time_text);

// A file name for the conversation: its title without what a file name
// cannot hold, at most 100 characters, and ".md".
std::string markdown_file_name(const std::string& title);

}  // namespace quorix
