#pragma once
// The conversations kept on this device, in one SQLite file
// ("<data folder>/com.quorixos.desktop/history.sqlite3", folder 0700, file
// 0600), with a full-text index over questions and answers.
//
// Not thread-safe: the program calls it from one thread of its own only, so
// calls apply in the order they came and never block the event loop.
//
// Opening is lazy: the first call opens (and creates) the file. A file that
// is not a database, or is damaged, is moved aside under a name that tells
// when, and an empty history starts; take_notice() then tells of it once.
// A file that cannot be opened at all (no data folder, no permission) makes
// every call fail with why, and the next call tries again.
//
// What is deleted is overwritten in the file (secure_delete), and clear()
// leaves neither rows nor their words in it (the index is emptied and the
// file rebuilt).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "history/history_records.h"

namespace quorix {

struct HistoryDatabase;  // the open file, in history_store.cpp

class HistoryStore {
 public:
  // `keep_aside` moves an unusable file aside and answers where it went
  // (Files::keep_aside).
  using KeepAside = std::function<Result<std::filesystem::path>(const std::filesystem::path&)>;
  // `file` is an error when there is no data folder: every call then fails with it.
  HistoryStore(Result<std::filesystem::path> file, KeepAside keep_aside);
  ~HistoryStore();
  HistoryStore(const HistoryStore&) = delete;
  HistoryStore& operator=(const HistoryStore&) = delete;

  // Newest first by last change; `before` is a page's `next`.
  Result<ConversationPage> list(std::optional<std::int64_t> before, int limit);
  // Turns holding every word (each also as a prefix), newest first. The
  // words are only ever searched for as words: no query syntax reaches the index.
  Result<std::vector<SearchHit>> search(std::string_view words, int limit);
  Result<std::optional<Conversation>> open(std::int64_t id);
  // Into `conversation_id`, or a new conversation titled after the question
  // when nullopt; an id that is no longer kept is an error.
  Result<KeptIds> keep_turn(std::optional<std::int64_t> conversation_id, const NewTurn& turn);
  // False when no such conversation is kept.
  Result<bool> rename(std::int64_t id, const std::string& title);
  Status remove(std::int64_t id);
  // Every conversation, the opened one and the kept briefing go.
  Status clear();

  // The conversation the Ask view shows; nullopt also when it is no longer kept.
  Result<std::optional<std::int64_t>> opened();
  Status set_opened(std::optional<std::int64_t> id);

  Status keep_briefing(const KeptBriefing& briefing);
  Result<std::optional<KeptBriefing>> kept_briefing();

  // Moves the questions asked before the history was kept in, each as a
  // conversation of one unanswered turn, once for this file's life: true
  // when they were moved now, false when that had already happened.
  Result<bool> move_in_once(const std::vector<EarlierQuestion>& questions);
  Result<bool> moved_in();

  // Why the file was replaced by an empty one, and where it is kept, the
  // first time it is asked after that happened.
  std::optional<std::string> take_notice();

  // The file, for tests.
  std::optional<std::filesystem::path> file() const;

 private:
  Result<HistoryDatabase*> database();
  // A statement failed: when the file turned out to be damaged, it is set
  // aside so the next call starts afresh. Answers `error` as given.
  Error failed(Error error);

  Result<std::filesystem::path> file_;
  KeepAside keep_aside_;
  std::unique_ptr<HistoryDatabase> database_;
  std::optional<std::string> notice_;
};

}  // namespace quorix
