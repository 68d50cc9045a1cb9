#pragma once
// The records the history keeps: conversations of turns, as the page gives
// and reads them. Times are milliseconds since 1970, by the page's clock.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorix {

struct KeptTurn {
  std::int64_t id = 0;
  std::string question;
  std::string answer;  // Markdown; empty when unanswered
  std::string origin;  // "memory", "provider" or "none"
  std::string ending;  // "complete", "stopped", "broken-off" or "unanswered"
  std::string record;  // the page's answer record as JSON text; "null" when unanswered
  std::int64_t asked_at = 0;
};

// A turn to keep: KeptTurn without its id.
struct NewTurn {
  std::string question;
  std::string answer;
  std::string origin;
  std::string ending;
  std::string record = "null";
  std::int64_t asked_at = 0;
};

struct ConversationSummary {
  std::int64_t id = 0;
  std::string title;
  std::int64_t updated_at = 0;
  std::int64_t turn_count = 0;
};

struct ConversationPage {
  std::vector<ConversationSummary> conversations;  // newest first
  std::optional<std::int64_t> next;                // the `before` of the next page
};

struct SearchHit {
  std::int64_t conversation_id = 0;
  std::int64_t turn_id = 0;
  std::string title;
  std::int64_t asked_at = 0;
  std::string question;
  std::string snippet;
  std::vector<std::pair<std::size_t, std::size_t>> marks;  // [start, end) in UTF-16 units of `snippet`
};

struct Conversation {
  std::int64_t id = 0;
  std::string title;
  std::vector<KeptTurn> turns;  // oldest first
};

struct KeptIds {
  std::int64_t conversation_id = 0;
  std::int64_t turn_id = 0;
};

struct KeptBriefing {
  std::string record;  // JSON text
  std::int64_t fetched_at = 0;
};

// A question asked before the history was kept, moved in once.
struct EarlierQuestion {
  std::string question;
  std::int64_t asked_at = 0;
};

}  // namespace quorix
