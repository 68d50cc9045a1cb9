/*
 * Turns a kept conversation into Markdown text and derives a file name from its title.
 * conversation_markdown writes each turn in order and parses its JSON record once, for both the
 * origin line and the source list. A record that cannot be used becomes null, and the helpers then
 * fall back to general wording or leave their part out.
 */
#include "history/conversation_markdown.h"

#include <nlohmann/json.hpp>

#include <ctime>

#include "common/json_limits.h"
#include "history/conversation_title.h"

namespace quorix {
namespace {

// A heading is one line.
std::string one_line(const std::string& text) {
  std::string line;
  for (char c : trimmed(text)) {
    const bool space = c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\v' || c == ' ';
    if (space) {
      // A run of white space gives one space, so "a \n b" becomes "a b".
      if (!line.empty() && line.back() != ' ') line += ' ';
    } else {
      line += c;
    }
  }
  return line;
}

nlohmann::json record_of(const KeptTurn& turn) {
  // Nesting is checked before the parser sees the text. The parse does not throw; a failed one
  // gives a value that is no object and so ends as null too.
  if (!json_nesting_within(turn.record)) return nullptr;
  auto record = nlohmann::json::parse(turn.record, nullptr, false);
  return record.is_object() ? record : nlohmann::json(nullptr);
}

std::string text_at(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return "";
  auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : "";
}

std::string origin_line(const KeptTurn& turn, const nlohmann::json& record) {
  std::string line;
  // Tested first, so an unanswered turn names no answerer whatever its record says.
  if (turn.ending == "unanswered" || turn.origin == "none") {
    line = "Not answered";
  } else if (turn.origin == "memory") {
    line = "Answered from the company memory";
  } else {
    const nlohmann::json answerer =
        record.is_object() && record.contains("answeredBy") ? record["answeredBy"] : nullptr;
    // one_line also trims, so a missing provider or model leaves no stray space, and with both
    // missing the result is empty.
    const std::string who = one_line(text_at(answerer, "provider") + " " + text_at(answerer, "model"));
    line = "Written by " + (who.empty() ? std::string("the AI provider") : who) +
           " from general knowledge, not from the company's documents";
  }
  if (turn.ending == "stopped") line += " · stopped before it was complete";
  if (turn.ending == "broken-off") line += " · broken off before it was complete";
  return line;
}

std::string sources_list(const nlohmann::json& record) {
  if (!record.is_object() || !record.contains("sources") || !record["sources"].is_array()) return "";
  std::string list;
  for (const auto& source : record["sources"]) {
    std::string title = one_line(text_at(source, "title"));
    std::string address = one_line(text_at(source, "url"));
    // "address" is read only when "url" gives nothing.
    if (address.empty()) address = one_line(text_at(source, "address"));
    if (title.empty() && address.empty()) continue;
    if (title.empty()) title = "Document";
    list += "- " + title;
    if (!address.empty()) list += " — <" + address + ">";
    list += '\n';
  }
  return list.empty() ? "" : "Sources:\n\n" + list;
}

}  // namespace

std::string local_time_text(std::int64_t ms_since_1970) {
  const std::time_t seconds = static_cast<std::time_t>(ms_since_1970 / 1000);
  std::tm local{};
  if (!localtime_r(&seconds, &local)) return "";
  char text[32];
  return std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local) ? std::string(text) : std::string();
}

std::string conversation_markdown(const Conversation& conversation, const TimeText& time_text) {
  std::string markdown = "# " + one_line(conversation.title) + "\n";
  for (const KeptTurn& turn : conversation.turns) {
    const nlohmann::json record = record_of(turn);
    markdown += "\n## " + one_line(turn.question) + "\n\n";
    if (!trimmed(turn.answer).empty()) {
      markdown += turn.answer;
      // Ensures a blank line after the answer, so the origin line starts a paragraph of its own.
      if (markdown.back() != '\n') markdown += '\n';
      markdown += '\n';
    }
    markdown += "*" + origin_line(turn, record) + "*\n\n";
    if (const std::string sources = sources_list(record); !sources.empty()) markdown += sources + "\n";
    markdown += "Asked " + time_text(turn.asked_at) + "\n";
  }
  return markdown;
}

std::string markdown_file_name(const std::string& title) {
  std::string name;
  std::size_t characters = 0;
  for (char c : one_line(title)) {
    const auto byte = static_cast<unsigned char>(c);
    const bool continuation = (byte & 0xC0) == 0x80;
    // Stops at the first byte of character 101, so no character is split. The ".md" comes on top
    // of the 100.
    if (!continuation && ++characters > 100) break;
    name += (byte < 0x20 || c == '/' || c == '\\' || c == 0x7F) ? '-' : c;
  }
  while (!name.empty() && (name.front() == '.' || name.front() == ' ')) name.erase(0, 1);
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
  // A title of dots or spaces alone is stripped to nothing and becomes "Conversation.md".
  return (name.empty() ? std::string("Conversation") : name) + ".md";
}

}  // namespace quorix
