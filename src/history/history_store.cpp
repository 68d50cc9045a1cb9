/*
 * Keeps conversations, their turns and a few single values in one SQLite file, with a full-text
 * index over questions and answers. A call that needs the file gets its connection from
 * database(), which opens, checks and if need be creates the file on first use and then reuses the
 * connection. Changes of several steps run inside in_transaction, and triggers carry each change
 * of a turn into the index. Errors met on an open connection pass through failed(), which closes a
 * damaged database and has its file moved aside, so that the next call starts afresh. What
 * happened to the file waits in notice_ until take_notice collects it.
 */
#include "history/history_store.h"

#include <sqlite3.h>

#include <fstream>
#include <system_error>

#include "history/conversation_title.h"
#include "history/search_words.h"

namespace quorix {
namespace fs = std::filesystem;
namespace {

// Written to the file's user_version together with the tables. database() compares the two to tell
// a new file from a current or a later one.
constexpr int kSchemaVersion = 1;

// The keys of the small table beside the conversations.
constexpr const char* kOpenedKey = "opened_conversation";
// The briefing's text and its time are two rows that belong together: keep_briefing writes both in
// one transaction, and kept_briefing wants both.
constexpr const char* kBriefingKey = "kept_briefing";
constexpr const char* kBriefingTimeKey = "kept_briefing_fetched_at";
// Its presence alone counts, not its value. clear() spares this row.
constexpr const char* kMovedInKey = "recent_questions_moved_in";

// `updated_at` is unique because list() uses it as its page cursor; free_update_time finds a value
// that fits. turns_text stores no copy of the texts but refers to `turns`, so the triggers must
// keep it in step, and its 'delete' command needs the old question and answer exactly as they were
// indexed. Another column to search would have to be added to the table and to all three triggers.
constexpr const char* kSchema = R"sql(
CREATE TABLE conversations (
  id INTEGER PRIMARY KEY,
  title TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL UNIQUE
);
CREATE TABLE turns (
  id INTEGER PRIMARY KEY,
  conversation_id INTEGER NOT NULL REFERENCES conversations(id) ON DELETE CASCADE,
  question TEXT NOT NULL,
  answer TEXT NOT NULL,
  origin TEXT NOT NULL,
  ending TEXT NOT NULL,
  record TEXT NOT NULL,
  asked_at INTEGER NOT NULL
);
CREATE INDEX turns_by_conversation ON turns(conversation_id, id);
CREATE VIRTUAL TABLE turns_text USING fts5(
  question, answer, content='turns', content_rowid='id', tokenize='unicode61 remove_diacritics 2'
);
CREATE TRIGGER turns_text_insert AFTER INSERT ON turns BEGIN
  INSERT INTO turns_text(rowid, question, answer) VALUES (new.id, new.question, new.answer);
END;
CREATE TRIGGER turns_text_delete AFTER DELETE ON turns BEGIN
  INSERT INTO turns_text(turns_text, rowid, question, answer) VALUES ('delete', old.id, old.question, old.answer);
END;
CREATE TRIGGER turns_text_update AFTER UPDATE ON turns BEGIN
  INSERT INTO turns_text(turns_text, rowid, question, answer) VALUES ('delete', old.id, old.question, old.answer);
  INSERT INTO turns_text(rowid, question, answer) VALUES (new.id, new.question, new.answer);
END;
CREATE TABLE kept (key TEXT PRIMARY KEY, value TEXT NOT NULL);
)sql";

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

bool is_damage(int code) {
  // Extended codes carry the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
  // 0xFF is 11, SQLITE_CORRUPT.
  const int primary = code & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

}  // namespace

struct HistoryDatabase {
  sqlite3* handle = nullptr;
  // The code of the latest failure, not of the latest call: success does not reset it. database()
  // and failed() read it to tell damage from other errors.
  int last_code = SQLITE_OK;
  // The v2 close lets a connection linger until its last statement is finalized. failed() depends
  // on this, since it drops the database while its caller still holds statements. A null handle is
  // allowed.
  ~HistoryDatabase() { sqlite3_close_v2(handle); }

  // Reads the code and message at once, so call it before anything else runs on the connection and
  // replaces them.
  Error error(const std::string& what) {
    last_code = sqlite3_extended_errcode(handle);
    return Error{"the history " + what + ": " + sqlite3_errmsg(handle)};
  }

  Status execute(const char* sql, const char* what) {
    if (sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return error(what);
    return ok_status();
  }

  // Every value the caller gives is bound, never written into the SQL.
  Result<Statement> prepare(const char* sql) {
    // On success the returned Statement owns the raw pointer and finalizes it. On failure SQLite
    // leaves it null, so there is nothing to free.
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &raw, nullptr) != SQLITE_OK) return error("could not be read");
    return Statement(raw);
  }
};

namespace {

void bind_value(sqlite3_stmt* statement, int index, std::int64_t value) { sqlite3_bind_int64(statement, index, value); }
void bind_value(sqlite3_stmt* statement, int index, const std::string& value) {
  // SQLITE_TRANSIENT makes SQLite copy the text during the call. Callers pass temporaries, such as
  // the key in set_kept_value, that are gone before the statement is stepped.
  sqlite3_bind_text(statement, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}

std::string text_column(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  // The length comes from SQLite, so a zero byte inside the text does not cut it short. The byte
  // count is asked for after the text, when the column is already in UTF-8. A NULL column reads as
  // "".
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

// A stray mark character would be read as the edge of a found word.
NewTurn searchable(NewTurn turn) {
  // Both indexed columns are stripped, since search() may take its snippet from either. This
  // happens before storing, so table and index hold the same text.
  turn.question = without_marks(turn.question);
  turn.answer = without_marks(turn.answer);
  return turn;
}

}  // namespace

// A path that could not be found out is kept as its error. Nothing is opened here; database()
// reports that error when a call first needs the file.
HistoryStore::HistoryStore(Result<fs::path> file, KeepAside keep_aside)
    : file_(std::move(file)), keep_aside_(std::move(keep_aside)) {}

HistoryStore::~HistoryStore() = default;

std::optional<fs::path> HistoryStore::file() const {
  return file_ ? std::optional<fs::path>(file_.value()) : std::nullopt;
}

// Hands the notice over once; a second call gives nothing until something new has happened.
std::optional<std::string> HistoryStore::take_notice() { return std::exchange(notice_, std::nullopt); }

namespace {

// The folder the owner alone may enter, and the file the owner alone may
// read, whatever the umask: SQLite gives its journal the file's mode.
Status prepare_file(const fs::path& file) {
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  if (error) return Error{"the history folder " + file.parent_path().string() + " cannot be made: " + error.message()};
  // Replaces the whole mode rather than adding to it, and does so at each opening, so permissions
  // widened in the meantime are narrowed again.
  fs::permissions(file.parent_path(), fs::perms::owner_all, fs::perm_options::replace, error);
  if (error) return Error{"the history folder cannot be kept private: " + error.message()};
  if (!fs::exists(file, error)) {
    // The file must exist before SQLite sees it, because it is opened without the create flag.
    // Append mode makes an empty file and would not truncate one that had appeared since the
    // check. SQLite takes an empty file as an empty database.
    std::ofstream{file, std::ios::binary | std::ios::app};
  }
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, error);
  if (error) return Error{"the history file " + file.string() + " cannot be kept private: " + error.message()};
  return ok_status();
}

}  // namespace

// The connection is stored only after set_up has succeeded, so a failed attempt leaves database_
// empty and the next call tries again from the start.
Result<HistoryDatabase*> HistoryStore::database() {
  if (database_) return database_.get();
  if (!file_) return Error{file_.error()};
  const fs::path& file = file_.value();

  auto open_file = [&file]() -> Result<std::unique_ptr<HistoryDatabase>> {
    if (auto prepared = prepare_file(file); !prepared) return Error{prepared.error()};
    auto database = std::make_unique<HistoryDatabase>();
    // NOMUTEX leaves out the connection's own lock, so two threads must not use this connection at
    // the same time.
    if (sqlite3_open_v2(file.c_str(), &database->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
      // SQLite usually gives a handle even when opening fails, and the message is read from it;
      // there is none only when memory ran out. The destructor closes the handle on this path as
      // well.
      return Error{"the history file " + file.string() +
                   " cannot be opened: " + (database->handle ? sqlite3_errmsg(database->handle) : "out of memory")};
    }
    sqlite3_extended_result_codes(database->handle, 1);
    return database;
  };
  // Damage shows only once the file is read: the settings below read it.
  auto set_up = [](HistoryDatabase& db) -> Status {
    // A rollback journal that goes at each commit leaves no side file with
    // old pages for long; temporary tables (VACUUM's copy) stay in memory.
    for (const char* pragma : {"PRAGMA secure_delete=ON", "PRAGMA foreign_keys=ON", "PRAGMA journal_mode=DELETE",
                               "PRAGMA temp_store=MEMORY"}) {
      if (auto done = db.execute(pragma, "file cannot be set up"); !done) return done;
    }
    auto check = db.prepare("PRAGMA quick_check");
    if (!check) return Error{check.error()};
    if (sqlite3_step(check.value().get()) != SQLITE_ROW) return db.error("file cannot be checked");
    // quick_check answers with the single row "ok" or with rows that describe problems. The first
    // row is enough to decide.
    if (const std::string verdict = text_column(check.value().get(), 0); verdict != "ok") {
      // The statement itself succeeded, so SQLite has no error code to give. Setting one by hand
      // makes is_damage see the finding.
      db.last_code = SQLITE_CORRUPT;
      return Error{"the history file is damaged: " + verdict};
    }
    auto version = db.prepare("PRAGMA user_version");
    if (!version) return Error{version.error()};
    if (sqlite3_step(version.value().get()) != SQLITE_ROW) return db.error("file cannot be read");
    const int found = sqlite3_column_int(version.value().get(), 0);
    // A new empty file reports 0 and falls through to have its tables made; 1 is ready for use; 2
    // or more is refused below.
    if (found == kSchemaVersion) return ok_status();
    if (found > kSchemaVersion) {
      db.last_code = SQLITE_NOTADB;  // a later version's file: kept for it, not read
      return Error{"the history file was written by a later version of the program"};
    }
    // Tables and version number land in one transaction. If the program stops halfway, the file
    // still reads as version 0 without tables, and the next opening makes them again.
    if (auto begun = db.execute("BEGIN IMMEDIATE", "file cannot be written"); !begun) return begun;
    if (auto made = db.execute(kSchema, "file cannot be made"); !made) {
      (void)db.execute("ROLLBACK", "");
      return made;
    }
    const std::string set_version = "PRAGMA user_version=" + std::to_string(kSchemaVersion);
    if (auto set = db.execute(set_version.c_str(), "file cannot be written"); !set) {
      (void)db.execute("ROLLBACK", "");
      return set;
    }
    return db.execute("COMMIT", "file cannot be written");
  };

  auto opened = open_file();
  if (!opened) return Error{opened.error()};
  if (auto ready = set_up(*opened.value()); !ready) {
    // A file that is only locked, or a disk that is full, gives an ordinary error and the history
    // stays in place. Damage and a later version's file are what go on to be moved aside.
    if (!is_damage(opened.value()->last_code)) return Error{ready.error()};
    // The connection must be closed before the file is moved. The statements of set_up were
    // finalized when it returned, so the close is complete here.
    opened.value().reset();
    auto kept = keep_aside_(file);
    if (!kept) return Error{ready.error() + "; it cannot be moved aside: " + kept.error()};
    notice_ = ready.error() + ". It was kept at " + kept.value().string() + " and an empty history started.";
    // The second attempt works on a newly made file. Should that fail too, the error is returned
    // and nothing more is moved.
    opened = open_file();
    if (!opened) return Error{opened.error()};
    if (auto fresh = set_up(*opened.value()); !fresh) return Error{fresh.error()};
  }
  database_ = std::move(opened.value());
  return database_.get();
}

// Returns the error it was given, so the call that met the damage still fails; the next one opens
// a new file. After it `database_` may be gone, and references to the HistoryDatabase with it, so
// callers return straight away. If the file cannot be moved, no notice is left and the next
// database() checks the same file again.
Error HistoryStore::failed(Error error) {
  if (database_ && is_damage(database_->last_code)) {
    database_.reset();
    if (file_) {
      if (auto kept = keep_aside_(file_.value())) {
        notice_ =
            "the history file is damaged. It was kept at " + kept.value().string() + " and an empty history started.";
      }
    }
  }
  return error;
}

namespace {

// Runs `work` in one transaction: all of it lands, or none.
template <class Work>
auto in_transaction(HistoryDatabase& db, Work work) -> decltype(work()) {
  // IMMEDIATE takes the write lock at the start, so a value read inside `work` cannot be changed
  // by another connection before `work` writes.
  if (auto begun = db.execute("BEGIN IMMEDIATE", "file cannot be written"); !begun) return Error{begun.error()};
  auto outcome = work();
  if (!outcome) {
    // SQLite rolls back by itself after some errors, and the ROLLBACK below then fails and
    // overwrites last_code. Restoring it lets failed() judge the error that really stopped the
    // work.
    const int code = db.last_code;
    (void)db.execute("ROLLBACK", "");
    db.last_code = code;
    return outcome;
  }
  if (auto committed = db.execute("COMMIT", "file cannot be written"); !committed) {
    (void)db.execute("ROLLBACK", "");
    return Error{committed.error()};
  }
  return outcome;
}

Status step_done(HistoryDatabase& db, sqlite3_stmt* statement, const char* what) {
  // For statements that return no rows: a row counts as a failure here just as an error does.
  if (sqlite3_step(statement) != SQLITE_DONE) return db.error(what);
  return ok_status();
}

// A conversation's time of last change, unique among them so a page's
// cursor is one number: the wanted time, or the next free millisecond after it.
Result<std::int64_t> free_update_time(HistoryDatabase& db, std::int64_t wanted, std::int64_t conversation) {
  auto taken = db.prepare("SELECT 1 FROM conversations WHERE updated_at = ?1 AND id != ?2");
  if (!taken) return Error{taken.error()};
  // Tries one millisecond after another with the same statement, reset and bound anew. With 5000
  // and 5001 taken by others, a wanted 5000 gives 5002. The conversation's own time does not count
  // as taken. Run it in the transaction that writes the result, or the time may be taken in
  // between.
  for (std::int64_t at = wanted;; ++at) {
    sqlite3_stmt* statement = taken.value().get();
    sqlite3_reset(statement);
    bind_value(statement, 1, at);
    bind_value(statement, 2, conversation);
    const int stepped = sqlite3_step(statement);
    if (stepped == SQLITE_DONE) return at;
    if (stepped != SQLITE_ROW) return db.error("could not be read");
  }
}

Result<std::int64_t> new_conversation(HistoryDatabase& db, const std::string& title, std::int64_t at) {
  // The new conversation has no id yet. SQLite numbers the rows of an ordinary table from 1, so 0
  // excludes none of them. created_at keeps the time as given; only updated_at is shifted.
  auto time = free_update_time(db, at, 0);
  if (!time) return Error{time.error()};
  auto insert = db.prepare("INSERT INTO conversations(title, created_at, updated_at) VALUES (?1, ?2, ?3)");
  if (!insert) return Error{insert.error()};
  bind_value(insert.value().get(), 1, title);
  bind_value(insert.value().get(), 2, at);
  bind_value(insert.value().get(), 3, time.value());
  if (auto done = step_done(db, insert.value().get(), "conversation cannot be kept"); !done) return Error{done.error()};
  return sqlite3_last_insert_rowid(db.handle);
}

Result<std::int64_t> insert_turn(HistoryDatabase& db, std::int64_t conversation, const NewTurn& turn) {
  auto insert = db.prepare(
      "INSERT INTO turns(conversation_id, question, answer, origin, ending, record, asked_at) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  if (!insert) return Error{insert.error()};
  sqlite3_stmt* statement = insert.value().get();
  bind_value(statement, 1, conversation);
  bind_value(statement, 2, turn.question);
  bind_value(statement, 3, turn.answer);
  bind_value(statement, 4, turn.origin);
  bind_value(statement, 5, turn.ending);
  bind_value(statement, 6, turn.record);
  bind_value(statement, 7, turn.asked_at);
  if (auto done = step_done(db, statement, "turn cannot be kept"); !done) return Error{done.error()};
  // Read right after the insert, since a later insert on this connection would replace it.
  return sqlite3_last_insert_rowid(db.handle);
}

// Two layers: the Result tells whether the read worked, the optional inside it whether the key has
// a row.
Result<std::optional<std::string>> kept_value(HistoryDatabase& db, const char* key) {
  auto select = db.prepare("SELECT value FROM kept WHERE key = ?1");
  if (!select) return Error{select.error()};
  bind_value(select.value().get(), 1, std::string(key));
  const int stepped = sqlite3_step(select.value().get());
  if (stepped == SQLITE_DONE) return std::optional<std::string>();
  if (stepped != SQLITE_ROW) return db.error("could not be read");
  return std::optional<std::string>(text_column(select.value().get(), 0));
}

// A value inserts the row or replaces it; none deletes it, which also succeeds when there was no
// such row.
Status set_kept_value(HistoryDatabase& db, const char* key, const std::optional<std::string>& value) {
  auto change = value ? db.prepare(
                            "INSERT INTO kept(key, value) VALUES (?1, ?2) "
                            "ON CONFLICT(key) DO UPDATE SET value = excluded.value")
                      : db.prepare("DELETE FROM kept WHERE key = ?1");
  if (!change) return Error{change.error()};
  bind_value(change.value().get(), 1, std::string(key));
  if (value) bind_value(change.value().get(), 2, *value);
  return step_done(db, change.value().get(), "cannot be written");
}

Result<bool> conversation_exists(HistoryDatabase& db, std::int64_t id) {
  auto select = db.prepare("SELECT 1 FROM conversations WHERE id = ?1");
  if (!select) return Error{select.error()};
  bind_value(select.value().get(), 1, id);
  const int stepped = sqlite3_step(select.value().get());
  if (stepped == SQLITE_ROW) return true;
  if (stepped == SQLITE_DONE) return false;
  return db.error("could not be read");
}

}  // namespace

Result<ConversationPage> HistoryStore::list(std::optional<std::int64_t> before, int limit) {
  auto db = database();
  if (!db) return Error{db.error()};
  HistoryDatabase& base = *db.value();
  auto select = base.prepare(
      "SELECT c.id, c.title, c.updated_at, (SELECT count(*) FROM turns t WHERE t.conversation_id = c.id) "
      "FROM conversations c WHERE c.updated_at < ?1 ORDER BY c.updated_at DESC, c.id DESC LIMIT ?2");
  if (!select) return failed(Error{select.error()});
  sqlite3_stmt* statement = select.value().get();
  // Without a cursor, the largest time lets all the earlier ones through. The comparison is
  // strict, so the conversation whose time is the cursor is not shown twice, and because times are
  // unique none is skipped at a page's edge.
  bind_value(statement, 1, before.value_or(INT64_MAX));
  bind_value(statement, 2, std::int64_t{limit} + 1);  // one more tells whether there is a next page
  ConversationPage page;
  int stepped;
  while ((stepped = sqlite3_step(statement)) == SQLITE_ROW) {
    page.conversations.push_back({.id = sqlite3_column_int64(statement, 0),
                                  .title = text_column(statement, 1),
                                  .updated_at = sqlite3_column_int64(statement, 2),
                                  .turn_count = sqlite3_column_int64(statement, 3)});
  }
  if (stepped != SQLITE_DONE) return failed(base.error("could not be read"));
  // With a limit of 20 and 21 rows read, the last row is dropped and `next` becomes the time of
  // the 20th, the last one shown. With 20 rows or fewer `next` stays empty.
  if (page.conversations.size() > static_cast<std::size_t>(limit)) {
    page.conversations.pop_back();
    page.next = page.conversations.back().updated_at;
  }
  return page;
}

Result<std::vector<SearchHit>> HistoryStore::search(std::string_view words, int limit) {
  const std::string query = fts_query_for(words);
  // Words that leave nothing to look for give no hits, without the file being opened.
  if (query.empty()) return std::vector<SearchHit>();
  auto db = database();
  if (!db) return Error{db.error()};
  HistoryDatabase& base = *db.value();
  // The -1 lets FTS5 choose the column the snippet comes from, at most 16 tokens long. Characters
  // 1 and 2 enclose each match, and read_marked_snippet turns them into `marks`. Hits come newest
  // first, not by relevance.
  auto select = base.prepare(
      "SELECT t.conversation_id, t.id, c.title, t.asked_at, t.question, "
      "snippet(turns_text, -1, char(1), char(2), '…', 16) "
      "FROM turns_text JOIN turns t ON t.id = turns_text.rowid JOIN conversations c ON c.id = t.conversation_id "
      "WHERE turns_text MATCH ?1 ORDER BY t.asked_at DESC, t.id DESC LIMIT ?2");
  if (!select) return failed(Error{select.error()});
  sqlite3_stmt* statement = select.value().get();
  bind_value(statement, 1, query);
  bind_value(statement, 2, std::int64_t{limit});
  std::vector<SearchHit> hits;
  int stepped;
  while ((stepped = sqlite3_step(statement)) == SQLITE_ROW) {
    MarkedSnippet snippet = read_marked_snippet(text_column(statement, 5));
    hits.push_back({.conversation_id = sqlite3_column_int64(statement, 0),
                    .turn_id = sqlite3_column_int64(statement, 1),
                    .title = text_column(statement, 2),
                    .asked_at = sqlite3_column_int64(statement, 3),
                    .question = text_column(statement, 4),
                    .snippet = std::move(snippet.text),
                    .marks = std::move(snippet.marks)});
  }
  if (stepped != SQLITE_DONE) return failed(base.error("cannot be searched"));
  return hits;
}

// An unknown id is no error: it gives an empty optional. Turns are ordered by id and not by
// asked_at, so a clock set back does not reorder them.
Result<std::optional<Conversation>> HistoryStore::open(std::int64_t id) {
  auto db = database();
  if (!db) return Error{db.error()};
  HistoryDatabase& base = *db.value();
  auto head = base.prepare("SELECT title FROM conversations WHERE id = ?1");
  if (!head) return failed(Error{head.error()});
  bind_value(head.value().get(), 1, id);
  int stepped = sqlite3_step(head.value().get());
  if (stepped == SQLITE_DONE) return std::optional<Conversation>();
  if (stepped != SQLITE_ROW) return failed(base.error("could not be read"));
  Conversation conversation{.id = id, .title = text_column(head.value().get(), 0), .turns = {}};
  auto turns = base.prepare(
      "SELECT id, question, answer, origin, ending, record, asked_at FROM turns WHERE conversation_id = ?1 ORDER BY "
      "id");
  if (!turns) return failed(Error{turns.error()});
  sqlite3_stmt* statement = turns.value().get();
  bind_value(statement, 1, id);
  while ((stepped = sqlite3_step(statement)) == SQLITE_ROW) {
    conversation.turns.push_back({.id = sqlite3_column_int64(statement, 0),
                                  .question = text_column(statement, 1),
                                  .answer = text_column(statement, 2),
                                  .origin = text_column(statement, 3),
                                  .ending = text_column(statement, 4),
                                  .record = text_column(statement, 5),
                                  .asked_at = sqlite3_column_int64(statement, 6)});
  }
  if (stepped != SQLITE_DONE) return failed(base.error("could not be read"));
  return std::optional<Conversation>(std::move(conversation));
}

Result<KeptIds> HistoryStore::keep_turn(std::optional<std::int64_t> conversation_id, const NewTurn& given) {
  auto db = database();
  if (!db) return Error{db.error()};
  HistoryDatabase& base = *db.value();
  const NewTurn turn = searchable(given);
  // The helpers inside return plain errors, and failed() runs only after in_transaction has ended.
  // Calling it within the work could destroy the connection that the rollback still needs.
  auto kept = in_transaction(base, [&]() -> Result<KeptIds> {
    std::int64_t conversation = 0;
    if (conversation_id) {
      auto exists = conversation_exists(base, *conversation_id);
      if (!exists) return Error{exists.error()};
      // The conversation may have been deleted since the page opened it. Checking in the same
      // transaction as the insert means the turn cannot end up without its conversation.
      if (!exists.value()) return Error{"the conversation is no longer kept"};
      conversation = *conversation_id;
      auto time = free_update_time(base, turn.asked_at, conversation);
      if (!time) return Error{time.error()};
      // max() keeps the time from going backwards: a turn asked at 8000 leaves a conversation last
      // changed at 9000 where it is. Both outcomes are unique, the one because it was free and the
      // other because it is already this conversation's own.
      auto touch = base.prepare("UPDATE conversations SET updated_at = max(updated_at, ?2) WHERE id = ?1");
      if (!touch) return Error{touch.error()};
      bind_value(touch.value().get(), 1, conversation);
      bind_value(touch.value().get(), 2, time.value());
      if (auto done = step_done(base, touch.value().get(), "conversation cannot be kept"); !done) {
        return Error{done.error()};
      }
    } else {
      // The first question gives the title; turns added later leave it alone.
      auto made = new_conversation(base, title_for_question(turn.question), turn.asked_at);
      if (!made) return Error{made.error()};
      conversation = made.value();
    }
    auto turn_id = insert_turn(base, conversation, turn);
    if (!turn_id) return Error{turn_id.error()};
    return KeptIds{.conversation_id = conversation, .turn_id = turn_id.value()};
  });
  if (!kept) return failed(Error{kept.error()});
  return kept;
}

Result<bool> HistoryStore::rename(std::int64_t id, const std::string& title) {
  auto db = database();
  if (!db) return Error{db.error()};
  HistoryDatabase& base = *db.value();
  auto update = base.prepare("UPDATE conversations SET title = ?2 WHERE id = ?1");
  if (!update) return failed(Error{update.error()});
  bind_value(update.value().get(), 1, id);
  bind_value(update.value().get(), 2, title);
  if (auto done = step_done(base, update.value().get(), "conversation cannot be renamed"); !done) {
    return failed(Error{done.error()});
  }
  // Counts rows that matched, so it is true even when the new title equals the old one, and false
  // when there is no such conversation.
  return sqlite3_changes(base.handle) > 0;
}

// An id that does not exist deletes nothing and still succeeds. The row for the opened
// conversation is not touched here; opened() notices that its conversation is gone.
Status HistoryStore::remove(std::int64_t id) {
  auto db = database();
  if (!db) return Error{db.error()};
  HistoryDatabase& base = *db.value();
  auto removed = in_transaction(base, [&]() -> Status {
    // The turns first, so the index hears of each.
    for (const char* sql :
         {"DELETE FROM turns WHERE conversation_id = ?1", "DELETE FROM conversations WHERE id = ?1"}) {
      auto statement = base.prepare(sql);
      if (!statement) return Error{statement.error()};
      bind_value(statement.value().get(), 1, id);
      if (auto done = step_done(base, statement.value().get(), "conversation cannot be deleted"); !done) return done;
    }
    // The index keeps a deleted turn's words until its parts are merged.
    return base.execute("INSERT INTO turns_text(turns_text) VALUES ('optimize')", "index cannot be rewritten");
  });
  if (!removed) return failed(Error{removed.error()});
  return removed;
}

// Works in two stages. The rows go in one transaction; VACUUM follows after the commit because
// SQLite refuses to run it inside one. An error from VACUUM therefore means that the rows are
// already deleted but the file was not rebuilt.
Status HistoryStore::clear() {
  // Nothing was ever kept where no file is, or can be.
  if (std::error_code error; !database_ && (!file_ || !fs::exists(file_.value(), error))) return ok_status();
  auto db = database();
  if (!db) return Error{db.error()};
  HistoryDatabase& base = *db.value();
  auto cleared = in_transaction(base, [&]() -> Status {
    // The moved-in mark survives, or move_in_once could bring the earlier questions back into a
    // history the user has just cleared.
    const std::string moved = std::string("DELETE FROM kept WHERE key != '") + kMovedInKey + "'";
    for (const char* sql : {"DELETE FROM turns", "DELETE FROM conversations", moved.c_str(),
                            "INSERT INTO turns_text(turns_text) VALUES ('delete-all')"}) {
      if (auto done = base.execute(sql, "cannot be cleared"); !done) return done;
    }
    return ok_status();
  });
  if (!cleared) return failed(Error{cleared.error()});
  // Rebuilt from what is left, so no freed page keeps an old word.
  if (auto vacuumed = base.execute("VACUUM", "file cannot be rebuilt"); !vacuumed)
    return failed(Error{vacuumed.error()});
  return ok_status();
}

Result<std::optional<std::int64_t>> HistoryStore::opened() {
  auto db = database();
  if (!db) return Error{db.error()};
  HistoryDatabase& base = *db.value();
  auto value = kept_value(base, kOpenedKey);
  if (!value) return failed(Error{value.error()});
  if (!value.value()) return std::optional<std::int64_t>();
  std::int64_t id = 0;
  try {
    id = std::stoll(*value.value());
  } catch (const std::exception&) {
    // A stored value that is no number, or too large for one, counts as no opened conversation.
    return std::optional<std::int64_t>();
  }
  // The stored id can outlive its conversation, since remove() does not clear it.
  auto exists = conversation_exists(base, id);
  if (!exists) return failed(Error{exists.error()});
  return exists.value() ? std::optional<std::int64_t>(id) : std::nullopt;
}

Status HistoryStore::set_opened(std::optional<std::int64_t> id) {
  auto db = database();
  if (!db) return Error{db.error()};
  auto set =
      set_kept_value(*db.value(), kOpenedKey, id ? std::optional<std::string>(std::to_string(*id)) : std::nullopt);
  if (!set) return failed(Error{set.error()});
  return set;
}

Status HistoryStore::keep_briefing(const KeptBriefing& briefing) {
  auto db = database();
  if (!db) return Error{db.error()};
  HistoryDatabase& base = *db.value();
  // One transaction for both rows, so a new briefing can never be paired with the time of an older
  // one.
  auto kept = in_transaction(base, [&]() -> Status {
    if (auto set = set_kept_value(base, kBriefingKey, briefing.record); !set) return set;
    return set_kept_value(base, kBriefingTimeKey, std::to_string(briefing.fetched_at));
  });
  if (!kept) return failed(Error{kept.error()});
  return kept;
}

Result<std::optional<KeptBriefing>> HistoryStore::kept_briefing() {
  auto db = database();
  if (!db) return Error{db.error()};
  HistoryDatabase& base = *db.value();
  auto record = kept_value(base, kBriefingKey);
  if (!record) return failed(Error{record.error()});
  auto time = kept_value(base, kBriefingTimeKey);
  if (!time) return failed(Error{time.error()});
  // Either row missing means no briefing, and so does a time that does not parse.
  if (!record.value() || !time.value()) return std::optional<KeptBriefing>();
  try {
    return std::optional<KeptBriefing>(
        KeptBriefing{.record = *record.value(), .fetched_at = std::stoll(*time.value())});
  } catch (const std::exception&) {
    return std::optional<KeptBriefing>();
  }
}

Result<bool> HistoryStore::moved_in() {
  auto db = database();
  if (!db) return Error{db.error()};
  auto moved = kept_value(*db.value(), kMovedInKey);
  if (!moved) return failed(Error{moved.error()});
  return moved.value().has_value();
}

// True when this call did the moving, false when it had been done before. Each question becomes a
// conversation of its own with a single unanswered turn.
Result<bool> HistoryStore::move_in_once(const std::vector<EarlierQuestion>& questions) {
  auto db = database();
  if (!db) return Error{db.error()};
  HistoryDatabase& base = *db.value();
  auto moved = in_transaction(base, [&]() -> Result<bool> {
    auto already = kept_value(base, kMovedInKey);
    if (!already) return Error{already.error()};
    // False is a successful outcome here, so the transaction commits with nothing changed.
    if (already.value()) return false;
    for (const EarlierQuestion& earlier : questions) {
      NewTurn turn = searchable({.question = trimmed(earlier.question),
                                 .answer = "",
                                 .origin = "none",
                                 .ending = "unanswered",
                                 .record = "null",
                                 .asked_at = earlier.asked_at});
      // Tested after trimming and removing marks, so a question made of nothing else leaves no
      // empty conversation.
      if (turn.question.empty()) continue;
      auto conversation = new_conversation(base, title_for_question(turn.question), turn.asked_at);
      if (!conversation) return Error{conversation.error()};
      if (auto kept = insert_turn(base, conversation.value(), turn); !kept) return Error{kept.error()};
    }
    // Set in the same transaction as the questions: if one of them fails, the mark is not kept
    // either and a later call starts over without duplicates. An empty list sets it as well.
    if (auto set = set_kept_value(base, kMovedInKey, std::string("1")); !set) return Error{set.error()};
    return true;
  });
  if (!moved) return failed(Error{moved.error()});
  return moved;
}

}  // namespace quorix
