#include "commands/config_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/quorix_config.h"
#include "fake_credentials.h"
#include "manifest/manifest.h"
#include "platform/linux/posix_files.h"

namespace quorix {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json default_record() { return json(config_to_json(default_config())); }

json full_object() {
  return json::parse(R"({"deployment_mode":"hybrid","workspace_name":"Acme","workspace_id":"ws-9",
    "api_url":"http://10.1.2.3:8000","auth_token":null,"onboarding_done":true,"connected_sources":["gmail"],
    "first_launch":false,"anthropic_key":"sk-ant-secret","openai_key":"sk-openai","tenant_id":"t-1"})");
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
  PosixFiles files;
  std::unique_ptr<ConfigStore> store;
  OperationRegistry registry;

  void SetUp() override {
    fs::remove_all(file.parent_path());
    store = std::make_unique<ConfigStore>(file, files);
    EXPECT_TRUE(store->load());
    add_config_commands(registry, *store, credentials);
  }

  // Runs the command where it stands and returns its one answer.
  CommandResult run(const std::string& name, const json& args) {
    const Operation* operation = registry.find(name);
    if (!operation) return Error{"no command " + name};
    std::optional<CommandResult> answer;
    operation->run(args, [&](CommandResult outcome) { answer.emplace(std::move(outcome)); });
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
  return json::parse(R"({"deployment_mode":"local","workspace_name":"","workspace_id":null,"api_url":"",
    "auth_token":null,"onboarding_done":false,"connected_sources":[],"first_launch":false})");
}

json saved_full() {
  json record = full_object();
  record.erase("anthropic_key");
  record.erase("openai_key");
  record.erase("tenant_id");
  return record;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigCommands,
    ::testing::Values(CommandCase{"first_start", {{"load_config", json::object(), default_record()}}},
                      CommandCase{"save_drops_interface_keys",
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
                                   {"load_config", json::object(), default_record()}}},
                      CommandCase{"unknown_mode_kept",
                                  {{"save_config", {{"config", {{"deployment_mode", "orbital"}}}}, json(nullptr)},
                                   {"load_config", json::object(),
                                    [] {
                                      json r = local_only();
                                      r["deployment_mode"] = "orbital";
                                      return r;
                                    }()}}},
                      CommandCase{"version", {{"get_app_version", json::object(), json(manifest::kVersion)}}}),
    [](const auto& info) { return info.param.name; });

TEST_F(ConfigCommands, LoadKeepsFieldOrderAndTheTokenComesFromTheCredential) {
  json record = saved_full();
  record["auth_token"] = "tok-123";
  ASSERT_TRUE(run("save_config", {{"config", record}}));
  EXPECT_EQ(credentials.token, "tok-123");
  auto loaded = run("load_config", json::object());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded.value()["auth_token"], "tok-123");
  std::vector<std::string> keys;
  for (auto& item : loaded.value().items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"deployment_mode", "workspace_name", "workspace_id", "api_url",
                                            "auth_token", "onboarding_done", "connected_sources", "first_launch"}));
  ASSERT_TRUE(run("reset_config", json::object()));
  EXPECT_FALSE(credentials.token) << "a reset removes the credential";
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

}  // namespace
}  // namespace quorix
