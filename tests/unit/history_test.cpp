// The kept conversations: the SQLite store, its commands, the export, and
// what a reset of the workspace clears.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "commands/config_commands.h"
#include "commands/history_commands.h"
#include "config/preferences.h"
#include "fake_credentials.h"
#include "fake_files.h"
#include "fake_platform.h"
#include "history/conversation_title.h"
#include "history/history_store.h"
#include "history/search_words.h"

namespace quorix {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

NewTurn turn(std::string question, std::string answer, std::int64_t at) {
  return {.question = std::move(question),
          .answer = std::move(answer),
          .origin = "memory",
          .ending = "complete",
          .record = R"({"sources":[{"title":"Plan.xlsx","url":"https://drive.example/plan"}]})",
          .asked_at = at};
}

std::string bytes_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

unsigned mode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 0777;
}

class History : public ::testing::Test {
 protected:
  fs::path folder = fs::temp_directory_path() / ("quorix-history-" + std::to_string(getpid())) /
                    ::testing::UnitTest::GetInstance()->current_test_info()->name();
  fs::path file = folder / "com.quorixos.desktop" / "history.sqlite3";
  FakeFiles files;
  std::unique_ptr<HistoryStore> history;

  void SetUp() override {
    fs::remove_all(folder);
    reopen();
  }
  void TearDown() override { fs::remove_all(folder); }
  void reopen() {
    history.reset();
    history = std::make_unique<HistoryStore>(file, [this](const fs::path& path) { return files.keep_aside(path); });
  }
  std::int64_t keep(std::string question, std::string answer, std::int64_t at,
                    std::optional<std::int64_t> into = std::nullopt) {
    auto kept = history->keep_turn(into, turn(std::move(question), std::move(answer), at));
    EXPECT_TRUE(kept) << kept.error();
    return kept ? kept.value().conversation_id : 0;
  }
};

TEST(ConversationTitle, IsTheFirstQuestionOnOneLineCutAtAWord) {
  EXPECT_EQ(title_for_question("  What\n happened   this week?  "), "What happened this week?");
  const std::string long_question = std::string(70, 'a') + " bbbbbbbbbbbbbbbbbbbb ccc";
  EXPECT_EQ(title_for_question(long_question), std::string(70, 'a') + "…");
  EXPECT_EQ(title_for_question(std::string(100, 'x')), std::string(80, 'x') + "…");
  // Cut by characters, never inside one.
  const std::string accents = [] {
    std::string text;
    for (int i = 0; i < 90; ++i) text += "é";
    return text;
  }();
  EXPECT_EQ(character_count(title_for_question(accents)), 81u);
}

TEST(SearchWords, EveryWordIsAQuotedPrefixPhrase) {
  EXPECT_EQ(fts_query_for("  "), "");
  EXPECT_EQ(fts_query_for("risk plan"), R"("risk"* "plan"*)");
  EXPECT_EQ(fts_query_for(R"(say "hi" NEAR( -x a*)"), R"("say"* """hi"""* "NEAR("* "-x"* "a*"*)");
  auto read = read_marked_snippet("\xF0\x9F\x98\x80 the \x01plan\x02 is \x01late\x02");
  EXPECT_EQ(read.text, "\xF0\x9F\x98\x80 the plan is late");
  // The emoji is two UTF-16 units.
  EXPECT_EQ(read.marks, (std::vector<std::pair<std::size_t, std::size_t>>{{7, 11}, {15, 19}}));
}

TEST_F(History, KeepsOpensAndListsNewestFirstInPages) {
  const auto first = keep("What happened this week?", "The **proposal** went out.", 1000);
  keep("And then?", "It was signed.", 2000, first);
  for (int i = 0; i < 4; ++i) keep("Question " + std::to_string(i), "Answer", 3000 + i);

  auto opened = history->open(first);
  ASSERT_TRUE(opened && opened.value());
  EXPECT_EQ(opened.value()->title, "What happened this week?");
  ASSERT_EQ(opened.value()->turns.size(), 2u);
  EXPECT_EQ(opened.value()->turns[1].answer, "It was signed.");
  EXPECT_EQ(opened.value()->turns[1].asked_at, 2000);

  std::vector<std::string> titles;
  std::optional<std::int64_t> before;
  int pages = 0;
  do {
    auto page = history->list(before, 4);
    ASSERT_TRUE(page) << page.error();
    for (const auto& summary : page.value().conversations) titles.push_back(summary.title);
    before = page.value().next;
    ++pages;
  } while (before && pages < 10);
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(titles, (std::vector<std::string>{"Question 3", "Question 2", "Question 1", "Question 0",
                                              "What happened this week?"}));

  // The same moment twice still pages without a loss or a repeat.
  keep("Same time A", "x", 5000);
  keep("Same time B", "x", 5000);
  auto top = history->list(std::nullopt, 1);
  auto next = history->list(top.value().next, 1);
  ASSERT_TRUE(top && next);
  EXPECT_NE(top.value().conversations[0].id, next.value().conversations[0].id);

  auto missing = history->keep_turn(std::int64_t{9999}, turn("q", "a", 1));
  EXPECT_FALSE(missing);
}

TEST_F(History, SearchFindsWordsAndPrefixesAndNeverReadsSyntax) {
  keep("Which projects need attention?", "Project Phoenix is eleven days behind.", 1000);
  keep("What are our risks?", "Supplier lead times — phoenix risk again.", 2000);
  struct Case {
    std::string words;
    std::vector<std::string> questions;  // newest first
  };
  for (const auto& c : std::vector<Case>{
           {"phoenix", {"What are our risks?", "Which projects need attention?"}},
           {"phoe", {"What are our risks?", "Which projects need attention?"}},
           {"eleven phoenix", {"Which projects need attention?"}},
           {"supplier", {"What are our risks?"}},
           {"\"", {}},
           {"*", {}},
           {"NEAR(", {}},
           // Not an operator: a word, as typed.
           {"-phoenix", {"What are our risks?", "Which projects need attention?"}},
           {"question: ^risk", {}},
           {"phoenix OR", {}},
       }) {
    auto hits = history->search(c.words, 30);
    ASSERT_TRUE(hits) << c.words << ": " << hits.error();
    std::vector<std::string> questions;
    for (const auto& hit : hits.value()) questions.push_back(hit.question);
    EXPECT_EQ(questions, c.questions) << c.words;
  }
  auto hits = history->search("behind", 30);
  ASSERT_TRUE(hits && hits.value().size() == 1);
  const SearchHit& hit = hits.value()[0];
  ASSERT_EQ(hit.marks.size(), 1u);
  EXPECT_EQ(hit.snippet.substr(hit.marks[0].first, hit.marks[0].second - hit.marks[0].first), "behind");
}

TEST_F(History, RenamesAndDeletes) {
  const auto id = keep("Old title", "a", 1000);
  ASSERT_TRUE(history->rename(id, "New title").value());
  EXPECT_EQ(history->open(id).value()->title, "New title");
  EXPECT_FALSE(history->rename(id + 1, "x").value());
  ASSERT_TRUE(history->set_opened(id));
  EXPECT_EQ(history->opened().value(), id);
  ASSERT_TRUE(history->remove(id));
  EXPECT_FALSE(history->open(id).value());
  EXPECT_FALSE(history->opened().value()) << "a deleted conversation is no longer the opened one";
  EXPECT_TRUE(history->search("title", 30).value().empty());
}

TEST_F(History, ClearLeavesNoRowsAndNoWordsInTheFileWhichOnlyItsOwnerMayRead) {
  const auto id = keep("Where is the zanzibarquokka contract?", "In the vault with xylophonequartz.", 1000);
  ASSERT_TRUE(history->keep_briefing({.record = R"({"sections":{"risks":["marmaladeonyx"]}})", .fetched_at = 5}));
  ASSERT_TRUE(history->set_opened(id));
  EXPECT_EQ(mode_of(file), 0600u);
  EXPECT_EQ(mode_of(file.parent_path()), 0700u);
  ASSERT_TRUE(history->clear());
  EXPECT_TRUE(history->list(std::nullopt, 30).value().conversations.empty());
  EXPECT_FALSE(history->kept_briefing().value());
  EXPECT_FALSE(history->opened().value());
  history.reset();  // closed, so every page is in the file
  const std::string bytes = bytes_of(file);
  for (const char* word : {"zanzibarquokka", "xylophonequartz", "marmaladeonyx", "vault"}) {
    EXPECT_EQ(bytes.find(word), std::string::npos) << word;
  }
  EXPECT_FALSE(fs::exists(file.string() + "-journal"));
  EXPECT_FALSE(fs::exists(file.string() + "-wal"));
}

TEST_F(History, ADeletedConversationLeavesNoWordsInTheFile) {
  const auto id = keep("Where is the zanzibarquokka contract?", "In the vault.", 1000);
  keep("Another question", "Another answer", 2000);
  ASSERT_TRUE(history->remove(id));
  history.reset();
  EXPECT_EQ(bytes_of(file).find("zanzibarquokka"), std::string::npos);
}

TEST_F(History, ADamagedFileIsKeptAsideAndAnEmptyHistoryStarts) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << std::string(8192, 'Z');
  reopen();
  auto page = history->list(std::nullopt, 30);
  ASSERT_TRUE(page) << page.error();
  EXPECT_TRUE(page.value().conversations.empty());
  auto notice = history->take_notice();
  ASSERT_TRUE(notice);
  EXPECT_NE(notice->find("kept at"), std::string::npos) << *notice;
  EXPECT_FALSE(history->take_notice()) << "told once";
  int aside = 0;
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    if (entry.path() != file && bytes_of(entry.path()) == std::string(8192, 'Z')) ++aside;
  }
  EXPECT_EQ(aside, 1);
  EXPECT_TRUE(history->keep_turn(std::nullopt, turn("Works again?", "Yes.", 1)));
}

TEST_F(History, NoDataFolderFailsEachCallWithWhy) {
  HistoryStore none(Error{"no data folder here"}, [](const fs::path& path) { return Result<fs::path>(path); });
  auto page = none.list(std::nullopt, 30);
  ASSERT_FALSE(page);
  EXPECT_EQ(page.error(), "no data folder here");
}

// --- commands ----------------------------------------------------------------

class HistoryCommands : public History {
 protected:
  CommandRegistry registry;
  FakeSaveDialog dialog;
  TaskRunner in_place = [](std::function<void()> task) { task(); };

  void SetUp() override {
    History::SetUp();
    add_history_commands(registry, {.history = *history,
                                    .save_dialog = dialog,
                                    .files = files,
                                    .event_loop = in_place,
                                    .history_thread = in_place});
  }
  CommandResult run(const std::string& name, const json& args) {
    const Command* command = registry.find(name);
    if (!command) return Error{"no command " + name};
    std::optional<CommandResult> answer;
    command->run(args, [&](CommandResult outcome) { answer.emplace(std::move(outcome)); });
    return answer ? std::move(*answer) : CommandResult(Error{"no answer"});
  }
};

json page_turn(std::string question) {
  return {{"question", std::move(question)},
          {"answer", "Phoenix is **late**."},
          {"origin", "memory"},
          {"ending", "complete"},
          {"record", {{"answer", "Phoenix is **late**."}, {"sources", {{{"title", "Plan.xlsx"}, {"type", "doc"}}}}}},
          {"asked_at", 1717315200000}};
}

TEST_F(HistoryCommands, CheckTheirArguments) {
  struct Case {
    std::string name;
    json args;
    std::string error_start;  // empty: succeeds
  };
  json stopped = page_turn("q");
  stopped["ending"] = "paused";
  json huge = page_turn("q");
  huge["answer"] = std::string(std::size_t{1024} * 1024 + 1, 'a');
  for (const auto& c : std::vector<Case>{
           {"history_keep_turn", {{"conversation_id", nullptr}, {"turn", page_turn("Fine?")}}, ""},
           {"history_keep_turn", {{"conversation_id", nullptr}, {"turn", stopped}}, "invalid args `turn`"},
           {"history_keep_turn", {{"conversation_id", nullptr}, {"turn", huge}}, "invalid args `turn`"},
           {"history_keep_turn", {{"conversation_id", nullptr}, {"turn", page_turn("   ")}}, "invalid args `turn`"},
           {"history_keep_turn",
            {{"conversation_id", "1"}, {"turn", page_turn("q")}},
            "invalid args `conversation_id`"},
           {"history_rename", {{"id", 1}, {"title", "   "}}, "invalid args `title`"},
           {"history_rename", {{"id", "1"}, {"title", "x"}}, "invalid args `id`"},
           {"history_list", {{"limit", 0}}, "invalid args `limit`"},
           {"history_list", json::object(), ""},
           {"history_search", {{"words", 3}}, "invalid args `words`"},
           {"briefing_keep", {{"record", "text"}, {"fetched_at", 1}}, "invalid args `record`"},
       }) {
    auto outcome = run(c.name, c.args);
    if (c.error_start.empty()) {
      EXPECT_TRUE(outcome) << c.name << " " << c.args.dump().substr(0, 200) << ": " << outcome.error();
    } else {
      ASSERT_FALSE(outcome) << c.name << " " << c.args.dump().substr(0, 200);
      EXPECT_TRUE(outcome.error().starts_with(c.error_start)) << outcome.error();
    }
  }
}

TEST_F(HistoryCommands, AnswerInTheShapesThePageReads) {
  auto kept = run("history_keep_turn", {{"conversation_id", nullptr}, {"turn", page_turn("Is Phoenix late?")}});
  ASSERT_TRUE(kept) << kept.error();
  const auto id = kept.value()["conversation_id"].get<std::int64_t>();
  auto opened = run("history_open", {{"id", id}});
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened.value()["turns"][0]["record"]["sources"][0]["title"], "Plan.xlsx");
  auto found = run("history_search", {{"words", "pho"}});
  ASSERT_TRUE(found);
  EXPECT_EQ(found.value()[0]["marks"].dump(), "[[3,10]]");
  ASSERT_TRUE(run("briefing_keep", {{"record", {{"sections", json::object()}}}, {"fetched_at", 42}}));
  EXPECT_EQ(run("briefing_kept", json::object()).value().dump(), R"({"record":{"sections":{}},"fetched_at":42})");
  ASSERT_TRUE(run("history_set_opened", {{"id", id}}));
  EXPECT_EQ(run("history_opened", json::object()).value(), id);
  ASSERT_TRUE(run("history_set_opened", {{"id", nullptr}}));
  EXPECT_TRUE(run("history_opened", json::object()).value().is_null());
}

TEST_F(HistoryCommands, ExportWritesTheMarkdownWhereTheDialogSays) {
  auto kept = run("history_keep_turn", {{"conversation_id", nullptr}, {"turn", page_turn("Is Phoenix late?")}});
  const auto id = kept.value()["conversation_id"].get<std::int64_t>();
  json second = page_turn("Who wrote this?");
  second["origin"] = "provider";
  second["ending"] = "stopped";
  second["record"] = {{"answeredBy", {{"provider", "anthropic"}, {"model", "claude"}}}};
  ASSERT_TRUE(run("history_keep_turn", {{"conversation_id", id}, {"turn", second}}));

  dialog.answer = std::nullopt;
  auto cancelled = run("history_export", {{"id", id}});
  ASSERT_TRUE(cancelled) << cancelled.error();
  EXPECT_TRUE(cancelled.value().is_null());
  ASSERT_EQ(dialog.shown.size(), 1u);
  EXPECT_EQ(dialog.shown[0].suggested_name, "Is Phoenix late?.md");

  const fs::path target = folder / "export" / "phoenix.md";
  dialog.answer = target.string();
  auto exported = run("history_export", {{"id", id}});
  ASSERT_TRUE(exported) << exported.error();
  EXPECT_EQ(exported.value()["path"], target.string());
  const std::string markdown = bytes_of(target);
  for (const char* part : {"# Is Phoenix late?\n", "## Is Phoenix late?\n\nPhoenix is **late**.\n",
                           "*Answered from the company memory*", "- Plan.xlsx\n", "## Who wrote this?",
                           "*Written by anthropic claude from general knowledge, not from the company's documents · "
                           "stopped before it was complete*",
                           "Asked "}) {
    EXPECT_NE(markdown.find(part), std::string::npos) << part << "\n---\n" << markdown;
  }
  EXPECT_FALSE(run("history_export", {{"id", id + 100}}));
}

TEST_F(HistoryCommands, TheRecentQuestionsMoveInOnce) {
  FakeCredentials credentials;
  ConfigStore store(folder / "config" / "config.json", files);
  ASSERT_TRUE(store.load());
  Preferences preferences;
  preferences.recent_questions = {{"Second question?", 2000}, {"First question?", 1000}};
  set_preferences(store, preferences);
  ASSERT_TRUE(store.save());

  move_recent_questions_once(*history, store, in_place);
  auto page = history->list(std::nullopt, 30);
  ASSERT_EQ(page.value().conversations.size(), 2u);
  EXPECT_EQ(page.value().conversations[0].title, "Second question?");
  EXPECT_EQ(page.value().conversations[0].updated_at, 2000);
  auto turns = history->open(page.value().conversations[1].id).value()->turns;
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_EQ(turns[0].ending, "unanswered");
  EXPECT_EQ(turns[0].asked_at, 1000);
  EXPECT_TRUE(load_preferences(store).recent_questions.empty());

  preferences.recent_questions = {{"Kept later?", 3000}};
  set_preferences(store, preferences);
  move_recent_questions_once(*history, store, in_place);
  EXPECT_EQ(history->list(std::nullopt, 30).value().conversations.size(), 2u);
  EXPECT_EQ(load_preferences(store).recent_questions.size(), 1u);
}

TEST_F(HistoryCommands, AResetOfTheWorkspaceClearsTheHistoryAndTheBriefing) {
  FakeCredentials credentials;
  ConfigStore store(folder / "config" / "config.json", files);
  ASSERT_TRUE(store.load());
  add_config_commands(registry, store, credentials, [this] { return clear_history_and_wait(*history, in_place); });
  ASSERT_TRUE(run("history_keep_turn", {{"conversation_id", nullptr}, {"turn", page_turn("Is Phoenix late?")}}));
  ASSERT_TRUE(run("briefing_keep", {{"record", {{"sections", json::object()}}}, {"fetched_at", 42}}));
  ASSERT_TRUE(run("reset_config", json::object()));
  EXPECT_TRUE(run("history_list", json::object()).value()["conversations"].empty());
  EXPECT_TRUE(run("briefing_kept", json::object()).value().is_null());
}

}  // namespace
}  // namespace quorix
