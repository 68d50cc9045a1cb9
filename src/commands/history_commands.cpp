/*
 * Checks the page's JSON arguments, calls the history store and turns its results back into JSON.
 * Bad arguments and store failures both come back as an Error, mostly before anything is changed.
 * The commands run on the history thread, except export, which starts on the event loop and moves
 * between the two threads around the save dialog. Two more functions serve the program itself: one
 * moves recent questions from the preferences into the store, the other clears the history and
 * waits for the result. The store is held by reference throughout and must outlive them.
 */
#include "commands/history_commands.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <memory>

#include "common/translation.h"
#include "config/preferences.h"
#include "history/conversation_markdown.h"
#include "history/conversation_title.h"

namespace quorix {
namespace {

using ordered = nlohmann::ordered_json;

// 1 MiB, 1,048,576 bytes. It caps a turn's question, answer and record taken together, and
// separately a briefing's record.
constexpr std::size_t kMaxTurnBytes = std::size_t{1024} * 1024;
constexpr std::size_t kMaxTitleCharacters = 200;
constexpr int kDefaultLimit = 30;
constexpr int kMaxLimit = 100;

const char* type_of(const nlohmann::json& value) { return value.type_name(); }

// A whole number argument; `optional` lets null or absence through as nothing.
Result<std::optional<std::int64_t>> whole_argument(const nlohmann::json& args, const char* key,
                                                   std::string_view command, bool optional) {
  // Absence and null are treated alike. With `optional` false a successful result therefore holds
  // a number, which callers rely on when they dereference it without a check.
  auto it = args.find(key);
  if (it == args.end() || it->is_null()) {
    if (optional) return std::optional<std::int64_t>();
    return argument_error(key, command, "command " + std::string(command) + " missing required key " + key);
  }
  if (it->is_number_integer()) return std::optional<std::int64_t>(it->get<std::int64_t>());
  if (it->is_number_float()) {
    const double value = it->get<double>();
    // Takes floats that are whole, so 30.0 reads as 30 while 2.5 is refused. The bound lies just
    // under 2^53 (about 9.007e15), below which a double holds each whole number exactly and the
    // cast to 64 bits cannot overflow.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9.0e15) {
      return std::optional<std::int64_t>(static_cast<std::int64_t>(value));
    }
  }
  return argument_error(key, command, std::string("invalid type: ") + type_of(*it) + ", expected a whole number");
}

Result<std::int64_t> id_argument(const nlohmann::json& args, std::string_view command) {
  auto id = whole_argument(args, "id", command, false);
  if (!id) return Error{id.error()};
  // Zero and negative ids are turned away here, before the store is asked.
  if (*id.value() <= 0) return argument_error("id", command, "expected a conversation's id");
  return *id.value();
}

Result<int> limit_argument(const nlohmann::json& args, std::string_view command) {
  auto limit = whole_argument(args, "limit", command, true);
  if (!limit) return Error{limit.error()};
  // Absent or null means the default of 30. Anything outside 1 to 100 is an error and is not
  // clamped: 0 and 101 both fail.
  if (!limit.value()) return kDefaultLimit;
  if (*limit.value() < 1 || *limit.value() > kMaxLimit) {
    return argument_error("limit", command, "expected 1 to " + std::to_string(kMaxLimit));
  }
  return static_cast<int>(*limit.value());
}

// Reads the fields one by one and stops at the first that is wrong. Each error is reported against
// `turn`, with the field named in the message, because `turn` is the argument the command was
// given.
Result<NewTurn> read_turn(const nlohmann::json& args, std::string_view command) {
  auto it = args.find("turn");
  if (it == args.end() || !it->is_object()) return argument_error("turn", command, "expected a turn object");
  const nlohmann::json& turn = *it;
  auto text = [&](const char* key) -> Result<std::string> {
    auto found = turn.find(key);
    if (found == turn.end() || !found->is_string()) {
      return argument_error("turn", command, std::string("`") + key + "` must be text");
    }
    return found->get<std::string>();
  };
  auto question = text("question");
  if (!question) return Error{question.error()};
  // A question of blanks alone counts as empty. The answer has no such check, so an empty one is
  // accepted.
  if (trimmed(question.value()).empty()) return argument_error("turn", command, "`question` is empty");
  auto answer = text("answer");
  if (!answer) return Error{answer.error()};
  auto origin = text("origin");
  if (!origin) return Error{origin.error()};
  if (origin.value() != "memory" && origin.value() != "provider" && origin.value() != "none") {
    return argument_error("turn", command, "`origin` must be memory, provider or none");
  }
  auto ending = text("ending");
  if (!ending) return Error{ending.error()};
  if (ending.value() != "complete" && ending.value() != "stopped" && ending.value() != "broken-off" &&
      ending.value() != "unanswered") {
    return argument_error("turn", command, "`ending` must be complete, stopped, broken-off or unanswered");
  }
  // Looks in the turn object, not in the command's arguments. The helper's own message is replaced
  // so that the error points at `turn` like the others.
  auto asked_at = whole_argument(turn, "asked_at", command, false);
  if (!asked_at) return argument_error("turn", command, "`asked_at` must be a time in milliseconds");
  if (*asked_at.value() < 0) return argument_error("turn", command, "`asked_at` must not be before 1970");
  const auto record = turn.find("record");
  // The record is kept as JSON text whatever its shape; an absent one becomes the text "null", the
  // same as an explicit null.
  std::string record_text = record == turn.end() ? "null" : record->dump();
  // Counts bytes, with the question as it was sent, before trimming. Origin and ending are left
  // out of the sum, being short fixed words by now.
  if (question.value().size() + answer.value().size() + record_text.size() > kMaxTurnBytes) {
    return argument_error("turn", command, "a turn is kept up to 1 MiB");
  }
  // The size check above has to come first, since the strings are moved out here. Only the
  // question is trimmed; the answer is kept as given.
  return NewTurn{.question = trimmed(question.value()),
                 .answer = std::move(answer.value()),
                 .origin = std::move(origin.value()),
                 .ending = std::move(ending.value()),
                 .record = std::move(record_text),
                 .asked_at = *asked_at.value()};
}

// Parsing with exceptions off marks unreadable text as discarded, which becomes null here. One
// damaged record thus does not keep the rest of a conversation from being shown.
ordered parsed_record(const std::string& text) {
  auto record = ordered::parse(text, nullptr, false);
  return record.is_discarded() ? ordered(nullptr) : record;
}

ordered conversation_json(const Conversation& conversation) {
  ordered turns = ordered::array();
  for (const KeptTurn& turn : conversation.turns) {
    // The record goes out as a JSON value, not as the text it is stored as, so the page gets back
    // the structure it handed in.
    turns.push_back(ordered{{"id", turn.id},
                            {"question", turn.question},
                            {"answer", turn.answer},
                            {"origin", turn.origin},
                            {"ending", turn.ending},
                            {"record", parsed_record(turn.record)},
                            {"asked_at", turn.asked_at}});
  }
  return ordered{{"id", conversation.id}, {"title", conversation.title}, {"turns", std::move(turns)}};
}

CommandResult list(HistoryStore& history, const nlohmann::json& args) {
  constexpr std::string_view kName = "history_list";
  // An absent or null `before` reaches the store as nothing, which asks for the first page.
  auto before = whole_argument(args, "before", kName, true);
  if (!before) return Error{before.error()};
  auto limit = limit_argument(args, kName);
  if (!limit) return Error{limit.error()};
  auto page = history.list(before.value(), limit.value());
  if (!page) return Error{page.error()};
  // Taken only after the listing has succeeded, so a bad argument or a failed read does not use
  // the notice up. When there is one it is the whole answer and the page just read is dropped; the
  // next call lists normally.
  if (auto notice = history.take_notice()) return Error{*notice};
  ordered conversations = ordered::array();
  for (const auto& summary : page.value().conversations) {
    conversations.push_back(ordered{{"id", summary.id},
                                    {"title", summary.title},
                                    {"updated_at", summary.updated_at},
                                    {"turn_count", summary.turn_count}});
  }
  return ordered{{"conversations", std::move(conversations)},
                 {"next", page.value().next ? ordered(*page.value().next) : ordered(nullptr)}};
}

CommandResult search(HistoryStore& history, const nlohmann::json& args) {
  constexpr std::string_view kName = "history_search";
  auto words = text_argument(args, "words", kName);
  if (!words) return Error{words.error()};
  auto limit = limit_argument(args, kName);
  if (!limit) return Error{limit.error()};
  auto hits = history.search(words.value(), limit.value());
  if (!hits) return Error{hits.error()};
  ordered answer = ordered::array();
  for (const auto& hit : hits.value()) {
    ordered marks = ordered::array();
    // Each mark is a two-element array, start included and end not: a mark from 3 to 7 goes out as
    // [3,7] and covers four positions.
    for (const auto& [start, end] : hit.marks) marks.push_back(ordered::array({start, end}));
    answer.push_back(ordered{{"conversation_id", hit.conversation_id},
                             {"turn_id", hit.turn_id},
                             {"title", hit.title},
                             {"asked_at", hit.asked_at},
                             {"question", hit.question},
                             {"snippet", hit.snippet},
                             {"marks", std::move(marks)}});
  }
  return answer;
}

// The conversation id may be null, so the answer names the conversation the store put the turn in
// along with the turn's own id. The page needs both to refer to them later.
CommandResult keep_turn(HistoryStore& history, const nlohmann::json& args) {
  constexpr std::string_view kName = "history_keep_turn";
  auto conversation = whole_argument(args, "conversation_id", kName, true);
  if (!conversation) return Error{conversation.error()};
  auto turn = read_turn(args, kName);
  if (!turn) return Error{turn.error()};
  auto kept = history.keep_turn(conversation.value(), turn.value());
  if (!kept) return Error{kept.error()};
  return ordered{{"conversation_id", kept.value().conversation_id}, {"turn_id", kept.value().turn_id}};
}

CommandResult rename(HistoryStore& history, const nlohmann::json& args) {
  constexpr std::string_view kName = "history_rename";
  auto id = id_argument(args, kName);
  if (!id) return Error{id.error()};
  auto title = text_argument(args, "title", kName);
  if (!title) return Error{title.error()};
  // Trimming comes before both checks, so blanks alone count as empty and blanks at the ends do
  // not count towards the 200. The length is taken in characters rather than bytes, so the limit
  // does not shrink for text outside ASCII.
  const std::string name = trimmed(title.value());
  if (name.empty()) return argument_error("title", kName, "a title cannot be empty");
  if (character_count(name) > kMaxTitleCharacters) {
    return argument_error("title", kName, "a title is at most " + std::to_string(kMaxTitleCharacters) + " characters");
  }
  auto renamed = history.rename(id.value(), name);
  if (!renamed) return Error{renamed.error()};
  // The store's call can succeed and still give false. That becomes an error here, so a null
  // answer means the title was changed.
  if (!renamed.value()) return Error{"the conversation is no longer kept"};
  return ordered(nullptr);
}

// For commands with nothing to tell beyond success: the error if there is one, else null.
CommandResult status_answer(const Status& status) {
  if (!status) return Error{status.error()};
  return ordered(nullptr);
}

CommandResult keep_briefing(HistoryStore& history, const nlohmann::json& args) {
  constexpr std::string_view kName = "briefing_keep";
  auto record = args.find("record");
  if (record == args.end() || !record->is_object()) return argument_error("record", kName, "expected the briefing");
  auto fetched_at = whole_argument(args, "fetched_at", kName, false);
  if (!fetched_at) return Error{fetched_at.error()};
  // Serialised once, and that same text is both measured and stored, so the limit applies to
  // exactly what is kept.
  std::string text = record->dump();
  if (text.size() > kMaxTurnBytes) return argument_error("record", kName, "a briefing is kept up to 1 MiB");
  return status_answer(history.keep_briefing({.record = std::move(text), .fetched_at = *fetched_at.value()}));
}

CommandResult kept_briefing(HistoryStore& history) {
  auto kept = history.kept_briefing();
  if (!kept) return Error{kept.error()};
  // No kept briefing is not an error; the page gets null, as distinct from a failed read.
  if (!kept.value()) return ordered(nullptr);
  return ordered{{"record", parsed_record(kept.value()->record)}, {"fetched_at", kept.value()->fetched_at}};
}

// The conversation as Markdown, read on the history thread; then the dialog
// on the event loop; then the file written on the history thread again.
Command export_command(HistoryCommandsContext context) {
  // Starts on the event loop because a bad id can then be answered straight away. A good one goes
  // through four hand-overs: history thread to read, event loop for the dialog, history thread to
  // write, event loop to reply. Each path must end in exactly one call of the reply.
  return Command{
      .runs_on = RunsOn::event_loop,
      .access = Access::every_window,
      .run =
          [context](const nlohmann::json& args, Reply reply) {
            auto id = id_argument(args, "history_export");
            if (!id) return reply(Error{id.error()});
            // `answer` is copied into each later step, so the copies share one reply through this
            // pointer. The moved-from `reply` must not be used after this line.
            auto shared_reply = std::make_shared<Reply>(std::move(reply));
            // Callable from either thread: it posts the outcome to the event loop, and the page is
            // answered there. The outcome sits behind a shared pointer so that copying the posted
            // task does not copy it.
            auto answer = [context, shared_reply](CommandResult outcome) {
              auto shared = std::make_shared<CommandResult>(std::move(outcome));
              context.event_loop([shared_reply, shared] { (*shared_reply)(std::move(*shared)); });
            };
            context.history_thread([context, answer, id = id.value()] {
              auto conversation = context.history.open(id);
              if (!conversation) return answer(Error{conversation.error()});
              if (!conversation.value()) return answer(Error{"the conversation is no longer kept"});
              // Built before the dialog opens, so the file holds the conversation as it was when
              // export was asked for, even if a turn is kept while the dialog is up.
              auto markdown = std::make_shared<std::string>(conversation_markdown(*conversation.value()));
              SaveDialogOptions options{.title = translated("Export conversation"),
                                        .suggested_name = markdown_file_name(conversation.value()->title)};
              context.event_loop([context, answer, markdown, options] {
                context.save_dialog.show(options, [context, answer, markdown](std::optional<std::string> path) {
                  // No path means the user cancelled, which is answered with null and not as an
                  // error.
                  if (!path) return answer(ordered(nullptr));
                  context.history_thread([context, answer, markdown, path = *path] {
                    // Done on the history thread so that the event loop does not wait for the
                    // disk.
                    if (auto written = context.files.replace_atomically(path, *markdown); !written) {
                      return answer(Error{"the conversation could not be saved: " + written.error()});
                    }
                    answer(ordered{{"path", path}});
                  });
                });
              });
            });
          },
      .then_on_event_loop = {},
  };
}

}  // namespace

void add_history_commands(CommandRegistry& registry, HistoryCommandsContext context) {
  // Bound to the store itself and not to the context, so it stays valid after the context is moved
  // into the export command on the last line.
  HistoryStore& history = context.history;
  // `run` is a plain function pointer, so the lambdas passed below must capture nothing and get
  // the store as a parameter. The adapter captures the store by reference and the pointer by
  // value, as `add` itself is gone when a command runs.
  auto add = [&registry, &history](const char* name, CommandResult (*run)(HistoryStore&, const nlohmann::json&)) {
    registry.add(name, command(RunsOn::history_thread,
                               [&history, run](const nlohmann::json& args) { return run(history, args); }));
  };
  add("history_list", list);
  add("history_search", search);
  // An id that is no longer kept answers null, while a failed read is an error. The return type is
  // spelled out because the branches return different types.
  add("history_open", [](HistoryStore& history, const nlohmann::json& args) -> CommandResult {
    auto id = id_argument(args, "history_open");
    if (!id) return Error{id.error()};
    auto conversation = history.open(id.value());
    if (!conversation) return Error{conversation.error()};
    return conversation.value() ? conversation_json(*conversation.value()) : ordered(nullptr);
  });
  add("history_keep_turn", keep_turn);
  add("history_rename", rename);
  add("history_delete", [](HistoryStore& history, const nlohmann::json& args) -> CommandResult {
    auto id = id_argument(args, "history_delete");
    if (!id) return Error{id.error()};
    return status_answer(history.remove(id.value()));
  });
  add("history_clear",
      [](HistoryStore& history, const nlohmann::json&) -> CommandResult { return status_answer(history.clear()); });
  add("history_opened", [](HistoryStore& history, const nlohmann::json&) -> CommandResult {
    auto opened = history.opened();
    if (!opened) return Error{opened.error()};
    return opened.value() ? ordered(*opened.value()) : ordered(nullptr);
  });
  add("history_set_opened", [](HistoryStore& history, const nlohmann::json& args) -> CommandResult {
    // Null is allowed here, unlike in the commands that use id_argument, and reaches the store as
    // nothing, so that no conversation is marked as opened. Positive ids are not insisted on
    // either.
    auto id = whole_argument(args, "id", "history_set_opened", true);
    if (!id) return Error{id.error()};
    return status_answer(history.set_opened(id.value()));
  });
  add("briefing_keep", keep_briefing);
  add("briefing_kept", [](HistoryStore& history, const nlohmann::json&) { return kept_briefing(history); });
  registry.add("history_export", export_command(std::move(context)));
}

void move_recent_questions_once(HistoryStore& history, ConfigStore& store, const TaskRunner& config_thread) {
  auto moved = history.moved_in();
  // A failed read stops here as well as a move already made, so nothing is moved while the state
  // is unknown.
  if (!moved || moved.value()) return;
  // The store's reads are locked: reading here is safe; the change that
  // follows is made on the configuration thread, in order with the page's saves.
  const std::vector<RecentQuestion> recent = load_preferences(store).recent_questions;
  std::vector<EarlierQuestion> earlier;
  // Hands the list over back to front: kept as c, b, a, it goes in as a, b, c.
  for (auto it = recent.rbegin(); it != recent.rend(); ++it) earlier.push_back({it->question, it->asked_at});
  auto done = history.move_in_once(earlier);
  // The preferences are touched only once the store reports that this call made the move. After a
  // failure the questions stay where they were. An empty list is still offered to the store above,
  // but leaves nothing to remove.
  if (!done || !done.value() || recent.empty()) return;
  // `recent` is copied because the task may run after this function has returned; the store is
  // captured by reference and must still exist then.
  config_thread([&store, recent] {
    // Loaded afresh, not reused from the earlier read, so that preferences saved in the meantime
    // are not overwritten with old values.
    Preferences preferences = load_preferences(store);
    // Only the ones moved: a question kept since then stays.
    std::erase_if(preferences.recent_questions, [&recent](const RecentQuestion& question) {
      return std::find(recent.begin(), recent.end(), question) != recent.end();
    });
    set_preferences(store, preferences);
    (void)store.save();
  });
}

// Blocks the calling thread until the clearing has run, and passes on its error if it has one.
// Called on the history thread it would wait for work that the same thread has yet to do.
Status clear_history_and_wait(HistoryStore& history, const TaskRunner& history_thread) {
  // A promise cannot be copied, so the task holds it through a shared pointer. The future is taken
  // before the task is handed over.
  auto promise = std::make_shared<std::promise<Status>>();
  auto cleared = promise->get_future();
  history_thread([&history, promise] { promise->set_value(history.clear()); });
  try {
    return cleared.get();
  } catch (const std::future_error&) {
    // The program is closing and dropped the work.
    return Error{"the history was not cleared: the program is closing"};
  }
}

}  // namespace quorix
