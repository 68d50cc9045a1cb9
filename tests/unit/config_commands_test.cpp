#include "commands/config_commands.h"
#include "commands/preference_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

#include "bridge/bridge.h"
#include "common/worker_pool.h"
#include "config/preferences.h"
#include "config/stored_config.h"

#include "config/workspace_record.h"
#include "fake_credentials.h"
#include "fake_files.h"
#include "manifest/manifest.h"

namespace quorix {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The settings the document keeps beside the record, as load_config answers them.
json with_settings(json record, const std::string& anthropic = "", const std::string& openai = "",
                   const std::string& tenant = "") {
  record["anthropic_key"] = anthropic;
  record["openai_key"] = openai;
  record["tenant_id"] = tenant;
  record["ai_provider"] = "";
  record["local_ai_address"] = "";
  record["local_ai_model"] = "";
  record["unreadable_credentials"] = json::array();
  return record;
}

json default_record() { return with_settings(json(config_to_json(default_config()))); }

// A reset forgets the service address: requests go to the default one.
json reset_record() {
  json record = default_record();
  record["api_url"] = "";
  return record;
}

json full_object() {
  return json::parse(R"({"deployment_mode":"hybrid","workspace_name":"Acme","workspace_id":"ws-9",
    "api_url":"http://10.1.2.3:8000","auth_token":null,"onboarding_done":true,"connected_sources":["gmail"],
    "first_launch":false,"anthropic_key":"sk-ant-secret","openai_key":"sk-openai","tenant_id":"t-1",
    "ai_provider":"local","local_ai_address":"http://127.0.0.1:11434/v1","local_ai_model":"llama3.1"})");
}

// Each case is a sequence of calls on a fresh store; every call's outcome is
// checked: a value, or an error that begins with the given text.
struct Call {
  std::string name;
  json args;
  std::optional<json> value;
  std::string error_prefix = "";
};

struct CommandCase {
  std::string name;
  std::vector<Call> calls;
};

class ConfigCommands : public ::testing::TestWithParam<CommandCase> {
 protected:
  fs::path file = fs::temp_directory_path() / ("quorix-commands-" + std::to_string(getpid())) /
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() / "config.json";
  FakeCredentials credentials;
  FakeFiles files;
  std::unique_ptr<ConfigStore> store;
  CommandRegistry registry;
  ConfigReadAhead read_ahead;

  void SetUp() override {
    fs::remove_all(file.parent_path());
    store = std::make_unique<ConfigStore>(file, files);
    EXPECT_TRUE(store->load());
    read_ahead = add_config_commands(registry, *store, credentials);
    add_preference_commands(registry, *store);
  }

  // Runs the command where it stands and returns its one answer.
  CommandResult run(const std::string& name, const json& args) {
    const Command* command = registry.find(name);
    if (!command) return Error{"no command " + name};
    std::optional<CommandResult> answer;
    command->run(args, [&](CommandResult outcome) { answer.emplace(std::move(outcome)); });
    return answer ? std::move(*answer) : CommandResult(Error{"no answer"});
  }
  void TearDown() override { fs::remove_all(file.parent_path()); }
};

TEST_P(ConfigCommands, AnswerAsSpecified) {
  for (const auto& call : GetParam().calls) {
    auto outcome = run(call.name, call.args);
    if (call.value) {
      ASSERT_TRUE(outcome) << call.name << ": " << outcome.error();
      EXPECT_EQ(json(outcome.value()), *call.value) << call.name;
    } else {
      ASSERT_FALSE(outcome) << call.name << " should fail";
      EXPECT_EQ(outcome.error().rfind(call.error_prefix, 0), 0u) << outcome.error();
    }
  }
}

json local_only() {
  return with_settings(json::parse(R"({"deployment_mode":"local","workspace_name":"","workspace_id":null,"api_url":"",
    "auth_token":null,"onboarding_done":false,"connected_sources":[],"first_launch":false})"));
}

// What load_config answers after a save of full_object(): everything is kept.
json saved_full() {
  json answer = full_object();
  answer["unreadable_credentials"] = json::array();
  return answer;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigCommands,
    ::testing::Values(CommandCase{"first_start", {{"load_config", json::object(), default_record()}}},
                      CommandCase{"save_keeps_the_document_settings",
                                  {{"save_config", {{"config", full_object()}}, json(nullptr)},
                                   {"load_config", json::object(), saved_full()}}},
                      CommandCase{"lenient_save_of_mode_alone",
                                  {{"save_config", {{"config", {{"deployment_mode", "local"}}}}, json(nullptr)},
                                   {"load_config", json::object(), local_only()}}},
                      CommandCase{"text_for_truth_value",
                                  {{"save_config", {{"config", full_object()}}, json(nullptr)},
                                   {"save_config",
                                    {{"config", {{"onboarding_done", "yes"}}}},
                                    std::nullopt,
                                    "invalid args `config` for command `save_config`: "},
                                   {"load_config", json::object(), saved_full()}}},
                      CommandCase{"no_arguments",
                                  {{"save_config", json::object(), std::nullopt,
                                    "invalid args `config` for command `save_config`: "}}},
                      CommandCase{"config_not_an_object",
                                  {{"save_config",
                                    {{"config", "cloud"}},
                                    std::nullopt,
                                    "invalid args `config` for command `save_config`: "}}},
                      CommandCase{"reset_then_load",
                                  {{"save_config", {{"config", full_object()}}, json(nullptr)},
                                   {"reset_config", json::object(), json(nullptr)},
                                   {"load_config", json::object(), reset_record()}}},
                      CommandCase{"unknown_mode_kept",
                                  {{"save_config", {{"config", {{"deployment_mode", "orbital"}}}}, json(nullptr)},
                                   {"load_config", json::object(),
                                    [] {
                                      json r = local_only();
                                      r["deployment_mode"] = "orbital";
                                      return r;
                                    }()}}},
                      // The address is kept as the host reads it, or refused with why.
                      CommandCase{"address_kept_as_read",
                                  {{"save_config",
                                    {{"config",
                                      {{"deployment_mode", "local"},
                                       {"api_url",
                                        " HTTP://B\xc3\xbc"
                                        "cher.test:8000/my memory/ "}}}},
                                    json(nullptr)},
                                   {"load_config", json::object(),
                                    [] {
                                      json r = local_only();
                                      r["api_url"] = "http://xn--bcher-kva.test:8000/my%20memory";
                                      return r;
                                    }()}}},
                      CommandCase{"address_that_cannot_be_sent",
                                  {{"save_config",
                                    {{"config", {{"api_url", "http://127.0.0.1:8000\\memory"}}}},
                                    std::nullopt,
                                    "the service address cannot be used: the address holds a backslash"}}},
                      CommandCase{"version", {{"get_app_version", json::object(), json(manifest::kVersion)}}}),
    [](const auto& info) { return info.param.name; });

TEST_F(ConfigCommands, LoadKeepsFieldOrderAndTheTokenComesFromTheCredential) {
  json record = saved_full();
  record["auth_token"] = "tok-123";
  ASSERT_TRUE(run("save_config", {{"config", record}}));
  EXPECT_EQ(credentials.token(), "tok-123");
  auto loaded = run("load_config", json::object());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded.value()["auth_token"], "tok-123");
  std::vector<std::string> keys;
  for (auto& item : loaded.value().items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"deployment_mode", "workspace_name", "workspace_id", "api_url",
                                            "auth_token", "onboarding_done", "connected_sources", "first_launch",
                                            "anthropic_key", "openai_key", "tenant_id", "ai_provider",
                                            "local_ai_address", "local_ai_model", "unreadable_credentials"}));
  ASSERT_TRUE(run("reset_config", json::object()));
  EXPECT_FALSE(credentials.token()) << "a reset removes the credential";
}

// The record read as the program starts answers the page's first load, and
// only while nothing has changed it since; a later load reads afresh.
TEST_F(ConfigCommands, TheRecordReadAheadAnswersTheFirstLoadOnlyWhileItIsStillTrue) {
  json record = saved_full();
  record["auth_token"] = "tok-1";
  ASSERT_TRUE(run("save_config", {{"config", record}}));

  read_ahead();
  credentials.secrets.clear();  // unseen by the store: only a fresh read notices
  auto first = run("load_config", json::object());
  ASSERT_TRUE(first);
  EXPECT_EQ(first.value()["auth_token"], "tok-1") << "the answer read ahead";
  auto second = run("load_config", json::object());
  ASSERT_TRUE(second);
  EXPECT_EQ(second.value()["auth_token"], nullptr) << "read afresh: the read-ahead answers once";

  read_ahead();
  record["workspace_name"] = "Changed";
  ASSERT_TRUE(run("save_config", {{"config", record}}));
  auto after_save = run("load_config", json::object());
  ASSERT_TRUE(after_save);
  EXPECT_EQ(after_save.value()["workspace_name"], "Changed");

  credentials.secrets.clear();
  ASSERT_TRUE(run("save_config", {{"config", record}}));  // the token is kept again
  read_ahead();
  ASSERT_TRUE(run("save_preferences", {{"changes", {{"language", "fr"}}}}));
  credentials.secrets.clear();
  auto after_other_write = run("load_config", json::object());
  ASSERT_TRUE(after_other_write);
  EXPECT_EQ(after_other_write.value()["auth_token"], nullptr) << "the record's file changed since: read afresh";
}

TEST_F(ConfigCommands, AFailedWriteReportsTheStoreErrorAndKeepsTheValueInMemory) {
  ASSERT_TRUE(run("load_config", json::object()));
  // A file where the folder belongs: the write fails even for root.
  fs::create_directories(file.parent_path().parent_path());
  fs::remove_all(file.parent_path());
  std::ofstream(file.parent_path()) << "in the way";
  auto saved = run("save_config", {{"config", {{"deployment_mode", "hybrid"}}}});
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().rfind("invalid args", 0), std::string::npos) << saved.error();
  auto loaded = run("load_config", json::object());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded.value()["deployment_mode"], "hybrid");
  fs::remove(file.parent_path());
}

TEST_F(ConfigCommands, VersionOnTheEventLoopTheRecordOnTheConfigurationThread) {
  EXPECT_EQ(registry.find("get_app_version")->runs_on, RunsOn::event_loop);
  for (const char* name : {"load_config", "save_config", "reset_config"}) {
    EXPECT_EQ(registry.find(name)->runs_on, RunsOn::config_thread) << name;
    EXPECT_EQ(registry.find(name)->access, Access::every_window) << name;
  }
}

TEST_F(ConfigCommands, TheAiKeysLiveInTheCredentialStoreAndTheTenantBesideTheRecord) {
  ASSERT_TRUE(run("save_config", {{"config", full_object()}}));
  EXPECT_EQ(credentials.secrets["anthropic_key"], "sk-ant-secret");
  EXPECT_EQ(credentials.secrets["openai_key"], "sk-openai");
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("sk-ant-secret"), std::string::npos);
  EXPECT_EQ(text.find("sk-openai"), std::string::npos);
  const json stored = json::parse(text);
  EXPECT_EQ(stored["quorix_tenant_id"], "t-1");
  EXPECT_EQ(stored[kConfigKey].size(), 8u) << "the record keeps its eight keys";

  // An emptied key removes its credential; an emptied tenant leaves the file.
  json cleared = full_object();
  cleared["anthropic_key"] = "";
  cleared["tenant_id"] = nullptr;
  ASSERT_TRUE(run("save_config", {{"config", cleared}}));
  EXPECT_FALSE(credentials.secrets.contains("anthropic_key"));
  EXPECT_TRUE(credentials.secrets.contains("openai_key"));
  std::ifstream again(file);
  EXPECT_FALSE(json::parse(again).contains("quorix_tenant_id"));

  // A locked keyring: the held OpenAI key cannot be removed, so the save fails.
  credentials.reachable = false;
  cleared["openai_key"] = "";
  auto failed = run("save_config", {{"config", cleared}});
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().find("cannot remove the OpenAI key"), std::string::npos) << failed.error();
  credentials.reachable = true;
  ASSERT_TRUE(run("reset_config", json::object()));
  EXPECT_TRUE(credentials.secrets.empty()) << "a reset removes every credential";
}

TEST_F(ConfigCommands, ALockedKeyringAtStartNeverCostsTheKeys) {
  json record = full_object();
  record["auth_token"] = "tok-123";
  ASSERT_TRUE(run("save_config", {{"config", record}}));
  const auto kept = credentials.secrets;

  // Locked at start: what cannot be read is unknown, and the page is told.
  credentials.locked = true;
  auto loaded = run("load_config", json::object());
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(loaded.value()["anthropic_key"], "");
  EXPECT_EQ(loaded.value()["auth_token"], nullptr);
  EXPECT_EQ(json(loaded.value()["unreadable_credentials"]), json({"anthropic_key", "auth_token", "openai_key"}));

  // An unrelated save, as the page sends it (the keys it was shown: none),
  // once the keyring is open again: every credential stays.
  json renamed = json(loaded.value());
  renamed["workspace_name"] = "Acme Renamed";
  credentials.locked = false;
  ASSERT_TRUE(run("save_config", {{"config", renamed}}));
  EXPECT_EQ(credentials.secrets, kept);
  auto again = run("load_config", json::object());
  ASSERT_TRUE(again);
  EXPECT_EQ(again.value()["anthropic_key"], "sk-ant-secret");
  EXPECT_EQ(again.value()["auth_token"], "tok-123");
  EXPECT_EQ(json(again.value()["unreadable_credentials"]), json::array());

  // Once read, an emptied key is a key the user cleared.
  json cleared = json(again.value());
  cleared["anthropic_key"] = "";
  ASSERT_TRUE(run("save_config", {{"config", cleared}}));
  EXPECT_FALSE(credentials.secrets.contains("anthropic_key"));
}

TEST_F(ConfigCommands, SignOutAndResetInALockedKeyringFailAndSaySo) {
  json record = full_object();
  record["auth_token"] = "tok-123";
  ASSERT_TRUE(run("save_config", {{"config", record}}));
  ASSERT_TRUE(run("load_config", json::object()));
  credentials.locked = true;

  record["auth_token"] = nullptr;
  auto signed_out = run("save_config", {{"config", record}});
  ASSERT_FALSE(signed_out);
  EXPECT_EQ(signed_out.error(), "cannot remove the sign-in token from the credential store: the keyring is locked");
  auto reset = run("reset_config", json::object());
  ASSERT_FALSE(reset);
  EXPECT_NE(reset.error().find("the keyring is locked"), std::string::npos) << reset.error();
  EXPECT_EQ(credentials.token(), "tok-123") << "nothing claims a removal that did not happen";
}

TEST_F(ConfigCommands, ASaveThatTheProgramCouldNotReadBackIsRefusedNamingTheField) {
  ASSERT_TRUE(run("save_config", {{"config", full_object()}}));
  std::ifstream before_in(file);
  const std::string before((std::istreambuf_iterator<char>(before_in)), std::istreambuf_iterator<char>());
  std::string accented;
  for (int i = 0; i < 200; ++i) accented += "\xc3\xa9";  // 200 characters, 400 bytes
  struct Case {
    const char* field;
    json value;
    const char* error;  // nullptr: kept
  };
  const Case cases[] = {
      {"workspace_name", std::string(1200 * 1024, 'a'), "`workspace_name` is longer than 200 characters"},
      {"workspace_name", std::string(201, 'a'), "`workspace_name` is longer than 200 characters"},
      {"tenant_id", std::string(1100 * 1024, 't'), "`tenant_id` is longer than 200 characters"},
      {"ai_provider", "gemini", "`ai_provider` must be \"anthropic\", \"openai\" or \"local\""},
      {"local_ai_address", "file:///etc/passwd", "`local_ai_address` must be an http or https address"},
      {"api_url", "http://" + std::string(3000, 'h'), "`api_url` is longer than 2048 characters"},
      {"connected_sources", json(std::vector<std::string>(65, "gmail")),
       "`connected_sources` holds more than 64 sources"},
      {"anthropic_key", std::string(20000, 'k'), "`anthropic_key` is longer than 16384 characters"},
      {"workspace_name", accented, nullptr},
  };
  for (const auto& c : cases) {
    json record = full_object();
    record[c.field] = c.value;
    auto saved = run("save_config", {{"config", record}});
    if (c.error == nullptr) {
      EXPECT_TRUE(saved) << c.field << ": " << saved.error();
      continue;
    }
    ASSERT_FALSE(saved) << c.field;
    EXPECT_EQ(saved.error(), std::string("invalid args `config` for command `save_config`: ") + c.error);
    std::ifstream after_in(file);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after_in)), std::istreambuf_iterator<char>()), before)
        << c.field << ": nothing was written";
    EXPECT_EQ(credentials.secrets["anthropic_key"], "sk-ant-secret");
  }
}

TEST_F(ConfigCommands, ATokenWithANulCharacterIsRefusedNotCut) {
  json record = saved_full();
  record["auth_token"] = std::string("tok\0tail", 8);
  auto saved = run("save_config", {{"config", record}});
  ASSERT_FALSE(saved);
  EXPECT_EQ(
      saved.error(),
      "invalid args `config` for command `save_config`: `auth_token` holds a NUL character, which cannot be kept");
  EXPECT_FALSE(credentials.token());
}

TEST_F(ConfigCommands, PreferencesAreKeptWholeOrNotAtAllAndAResetKeepsOnlyTheLookOfTextAndTheLanguage) {
  const json defaults = {{"recent_questions", json::array()},
                         {"local_folders", json::array()},
                         {"higher_contrast_text", false},
                         {"briefing_notifications", true},
                         {"seen_briefing", ""},
                         {"language", "system"},
                         {"appearance", "system"}};
  EXPECT_EQ(json(run("load_preferences", json::object()).value()), defaults);

  const json changes = {
      {"recent_questions", {{{"question", "Who owns the Harbour bid?"}, {"asked_at", 1765870000000}}}},
      {"local_folders", {"/home/u/Plans", "/home/u/Plans", "/srv/share"}},
      {"higher_contrast_text", true},
      {"language", "de"},
      {"appearance", "light"}};
  auto saved = run("save_preferences", {{"changes", changes}});
  ASSERT_TRUE(saved) << saved.error();
  json expected = defaults;
  expected.update(changes);
  expected["local_folders"] = {"/home/u/Plans", "/srv/share"};  // a folder chosen twice is kept once
  EXPECT_EQ(json(saved.value()), expected);
  ConfigStore reopened(file, files);
  ASSERT_TRUE(reopened.load());
  EXPECT_EQ(json(preferences_to_json(load_preferences(reopened))), expected);

  struct Refused {
    json changes;
    std::string names;
  };
  for (const auto& c : std::vector<Refused>{
           {{{"local_folders", {"Plans"}}}, "`local_folders`"},
           {{{"recent_questions", json::array({{{"question", "q"}, {"asked_at", 1}},
                                               {{"question", "q"}, {"asked_at", 1}},
                                               {{"question", "q"}, {"asked_at", 1}},
                                               {{"question", "q"}, {"asked_at", 1}},
                                               {{"question", "q"}, {"asked_at", 1}},
                                               {{"question", "q"}, {"asked_at", 1}},
                                               {{"question", "q"}, {"asked_at", 1}}})}},
            "`recent_questions`"},
           {{{"higher_contrast_text", false}, {"briefing_notifications", "yes"}}, "`briefing_notifications`"},
           {{{"theme", "dark"}}, "`theme`"},
           {{{"language", "pt"}}, "`language`"},
           {{{"language", "DE"}}, "`language`"},
           {{{"language", nullptr}}, "`language`"},
           {{{"appearance", "sepia"}}, "`appearance`"},
           {{{"appearance", true}}, "`appearance`"},
           {json::array(), "object"},
       }) {
    auto refused = run("save_preferences", {{"changes", c.changes}});
    ASSERT_FALSE(refused) << c.changes;
    EXPECT_NE(refused.error().find(c.names), std::string::npos) << refused.error();
    EXPECT_EQ(json(run("load_preferences", json::object()).value()), expected) << "nothing changed: " << c.changes;
  }

  // A damaged entry in the file costs only itself.
  auto stored = store->get(kPreferencesKey).value();
  stored["local_folders"] = "not a list";
  store->set(kPreferencesKey, stored);
  stored["language"] = "klingon";  // unknown reads as the desktop's
  store->set(kPreferencesKey, stored);
  json damaged = expected;
  damaged["local_folders"] = json::array();
  damaged["language"] = "system";
  EXPECT_EQ(json(run("load_preferences", json::object()).value()), damaged);

  stored["language"] = "fr";
  store->set(kPreferencesKey, stored);
  ASSERT_TRUE(run("reset_config", json::object()));
  json after_reset = defaults;
  after_reset["higher_contrast_text"] = true;
  after_reset["language"] = "fr";
  after_reset["appearance"] = "light";
  EXPECT_EQ(json(run("load_preferences", json::object()).value()), after_reset);
}

TEST_F(ConfigCommands, APreferenceANewerVersionWroteSurvivesSavesButNotAReset) {
  fs::create_directories(file.parent_path());
  const json pinned = {{"question", "Who owns the Harbour bid?"}};
  std::ofstream(file) << json{
      {kPreferencesKey, {{"pinned_questions", json::array({pinned})}, {"higher_contrast_text", true}}}};
  ASSERT_TRUE(store->load());

  for (const bool contrast : {false, true}) {  // back to the defaults, then away from them
    ASSERT_TRUE(run("save_preferences", {{"changes", {{"higher_contrast_text", contrast}}}}));
    ConfigStore reopened(file, files);
    ASSERT_TRUE(reopened.load());
    EXPECT_EQ(reopened.get(kPreferencesKey).value_or(json::object()).value("pinned_questions", json()),
              json::array({pinned}))
        << contrast;
  }
  ASSERT_TRUE(run("reset_config", json::object()));
  EXPECT_FALSE(store->get(kPreferencesKey).value_or(json::object()).contains("pinned_questions"));
}

TEST_F(ConfigCommands, APreferenceSaveThatFailsIsNotKept) {
  ASSERT_TRUE(run("load_preferences", json::object()));
  fs::create_directories(file.parent_path().parent_path());
  fs::remove_all(file.parent_path());
  std::ofstream(file.parent_path()) << "in the way";
  ASSERT_FALSE(run("save_preferences", {{"changes", {{"higher_contrast_text", true}}}}));
  EXPECT_EQ(json(run("load_preferences", json::object()).value())["higher_contrast_text"], false);
  fs::remove(file.parent_path());
}

TEST_F(ConfigCommands, TheNoticeOfAKeptFileIsGivenOnce) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "{ damaged";
  ASSERT_TRUE(store->load());
  auto notice = run("take_config_notice", json::object());
  ASSERT_TRUE(notice);
  EXPECT_NE(notice.value()["reason"].get<std::string>().find("not valid JSON"), std::string::npos);
  EXPECT_TRUE(fs::exists(notice.value()["kept_at"].get<std::string>()));
  auto again = run("take_config_notice", json::object());
  ASSERT_TRUE(again);
  EXPECT_TRUE(again.value().is_null());
}

// The bridge as the program builds it: one configuration thread, four
// network threads, answers gathered as the event loop would.
class ConfigThroughTheBridge : public ConfigCommands {
 protected:
  std::mutex answers_mutex;
  std::condition_variable answered;
  std::vector<CommandResult> answers;
  WorkerPool config_thread{1};
  WorkerPool network_threads{4};
  Bridge bridge{registry,
                {
                    .event_loop = [](std::function<void()> task) { task(); },
                    .config_thread = [this](std::function<void()> task) { config_thread.run(std::move(task)); },
                    .network_thread = [this](std::function<void()> task) { network_threads.run(std::move(task)); },
                    .history_thread = [](std::function<void()>) { FAIL() << "nothing runs on the history thread"; },
                }};

  void send(const json& message) {
    bridge.handle("main", message.dump(), [this](CommandResult outcome) {
      std::lock_guard lock(answers_mutex);
      answers.push_back(std::move(outcome));
      answered.notify_all();
    });
  }
  bool wait_for_answers(std::size_t count) {
    std::unique_lock lock(answers_mutex);
    return answered.wait_for(lock, std::chrono::seconds(10), [&] { return answers.size() >= count; });
  }
};

TEST_F(ConfigThroughTheBridge, QuickSavesLandInTheOrderTheyWereCalled) {
  // A save with a token waits on the keyring; one without does not, so a
  // later call could overtake an earlier one if they ran side by side.
  credentials.write_latency = std::chrono::milliseconds(3);
  constexpr int kSaves = 40;
  for (int i = 0; i < kSaves; ++i) {
    json record = saved_full();
    record["workspace_name"] = "save " + std::to_string(i);
    record["auth_token"] = i % 2 ? json(nullptr) : json("tok " + std::to_string(i));
    send({{"cmd", "save_config"}, {"args", {{"config", record}}}});
  }
  ASSERT_TRUE(wait_for_answers(kSaves));
  for (const auto& answer : answers) EXPECT_TRUE(answer) << answer.error();
  std::ifstream in(file);
  EXPECT_EQ(json::parse(in)[kConfigKey]["workspace_name"], "save 39") << "the last call wins on disk";
  EXPECT_EQ(run("load_config", json::object()).value()["workspace_name"], "save 39") << "and in memory";
  EXPECT_FALSE(credentials.token()) << "the last save signed out";
}

TEST_F(ConfigThroughTheBridge, ConfigurationNeverWaitsBehindTheNetwork) {
  std::mutex gate_mutex;
  std::condition_variable gate_changed;
  bool open = false;
  registry.add("wait_on_network", command(RunsOn::network_thread, [&](const json&) -> CommandResult {
                 std::unique_lock lock(gate_mutex);
                 gate_changed.wait(lock, [&] { return open; });
                 return nlohmann::ordered_json(nullptr);
               }));
  for (int i = 0; i < 12; ++i) send({{"cmd", "wait_on_network"}});  // every network thread busy, more queued
  send({{"cmd", "load_config"}});
  ASSERT_TRUE(wait_for_answers(1)) << "load_config waited for the network";
  EXPECT_TRUE(answers.front()) << answers.front().error();
  {
    std::lock_guard lock(gate_mutex);
    open = true;
  }
  gate_changed.notify_all();
  EXPECT_TRUE(wait_for_answers(13));
}

}  // namespace
}  // namespace quorix
