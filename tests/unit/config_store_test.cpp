#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "config/config_paths.h"
#include "config/config_store.h"
#include "config/stored_config.h"
#include "fake_credentials.h"
#include "manifest/manifest.h"
#include "platform/linux/posix_files.h"

namespace quorix {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_text(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

class ConfigStoreTest : public ::testing::Test {
 protected:
  fs::path folder = fs::temp_directory_path() / ("quorix-store-" + std::to_string(getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path file = folder / "com.quorixos.desktop" / "config.json";
  FakeCredentials credentials;
  PosixFiles files;

  void SetUp() override { fs::remove_all(folder); }

  // The store as the setup hook finds it: loaded from the file.
  std::unique_ptr<ConfigStore> open_store() {
    auto store = std::make_unique<ConfigStore>(file, files);
    store->load();
    return store;
  }
  void TearDown() override { fs::remove_all(folder); }
};

TEST_F(ConfigStoreTest, FirstStartSeedsTheTwelveLineFile) {
  auto opened = open_store();
  ConfigStore& store = *opened;
  ASSERT_TRUE(seed_config(store, credentials));
  EXPECT_EQ(read_text(file),
            "{\n"
            "  \"quorix_config\": {\n"
            "    \"api_url\": \"" +
                manifest::hosted_api_url() +
                "\",\n"
                "    \"auth_token\": null,\n"
                "    \"connected_sources\": [],\n"
                "    \"deployment_mode\": \"cloud\",\n"
                "    \"first_launch\": true,\n"
                "    \"onboarding_done\": false,\n"
                "    \"workspace_id\": null,\n"
                "    \"workspace_name\": \"\"\n"
                "  }\n"
                "}");
}

TEST_F(ConfigStoreTest, SeedingNeverExaminesAStoredValue) {
  const std::string unreadable = "{\n  \"quorix_config\": {\"deployment_mode\": \"local\"}\n}";
  write_text(file, unreadable);
  auto opened = open_store();
  ConfigStore& store = *opened;
  ASSERT_TRUE(seed_config(store, credentials));
  EXPECT_EQ(read_text(file), unreadable);
  EXPECT_EQ(load_stored_config(store, credentials), default_config());
}

TEST_F(ConfigStoreTest, FilesThatAreNotAnObjectReadAsEmpty) {
  for (const char* content : {"not json at all", "[1, 2]", "", "{\"quorix_config\": "}) {
    write_text(file, content);
    auto opened = open_store();
    ConfigStore& store = *opened;
    EXPECT_FALSE(store.get(kConfigKey)) << content;
    ASSERT_TRUE(seed_config(store, credentials));
    const json expected{{kConfigKey, json(config_to_json(default_config()))}};
    EXPECT_EQ(json::parse(read_text(file)), expected);
  }
}

TEST_F(ConfigStoreTest, OtherKeysSurviveEverySaveAndLeadingSpaceIsRead) {
  write_text(file, "  \n {\"window\": {\"x\": 3}, \"zz\": [true]}");
  auto opened = open_store();
  ConfigStore& store = *opened;
  ASSERT_TRUE(seed_config(store, credentials));
  QuorixConfig config = default_config();
  config.workspace_name = "Acme";
  ASSERT_TRUE(store_config(store, credentials, config));
  auto saved = json::parse(read_text(file));
  EXPECT_EQ(saved["window"], json({{"x", 3}}));
  EXPECT_EQ(saved["zz"], json::array({true}));
  EXPECT_EQ(saved[kConfigKey]["workspace_name"], "Acme");
}

TEST_F(ConfigStoreTest, TheTokenLivesInTheCredentialStore) {
  auto opened = open_store();
  ConfigStore& store = *opened;
  QuorixConfig config = default_config();
  config.auth_token = "secret-token";
  ASSERT_TRUE(store_config(store, credentials, config));
  EXPECT_EQ(read_text(file).find("secret-token"), std::string::npos);
  EXPECT_TRUE(json::parse(read_text(file))[kConfigKey]["auth_token"].is_null());
  EXPECT_EQ(credentials.token, "secret-token");
  EXPECT_EQ(load_stored_config(store, credentials).auth_token, "secret-token");

  config.auth_token.reset();
  ASSERT_TRUE(store_config(store, credentials, config));
  EXPECT_FALSE(credentials.token);
  EXPECT_FALSE(load_stored_config(store, credentials).auth_token);
}

TEST_F(ConfigStoreTest, AnOldFileTokenIsReadWhenNoCredentialExists) {
  auto old = json(config_to_json(default_config()));
  old["auth_token"] = "from-the-file";
  write_text(file, json{{kConfigKey, old}}.dump(2));
  auto opened = open_store();
  ConfigStore& store = *opened;
  EXPECT_EQ(load_stored_config(store, credentials).auth_token, "from-the-file");
  credentials.token = "from-the-keyring";
  EXPECT_EQ(load_stored_config(store, credentials).auth_token, "from-the-keyring");
}

TEST_F(ConfigStoreTest, ATokenIsNeverWrittenInClearWhenTheCredentialStoreIsAway) {
  auto opened = open_store();
  ConfigStore& store = *opened;
  ASSERT_TRUE(seed_config(store, credentials));
  const std::string before = read_text(file);
  credentials.reachable = false;
  QuorixConfig config = default_config();
  config.auth_token = "secret-token";
  auto saved = store_config(store, credentials, config);
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.error().find("credential store"), std::string::npos);
  EXPECT_EQ(read_text(file), before);
  // Without a token there is nothing to protect: the save goes through.
  config.auth_token.reset();
  config.workspace_name = "Acme";
  EXPECT_TRUE(store_config(store, credentials, config));
}

TEST_F(ConfigStoreTest, ASetIsSavedAutomaticallySoonAfter) {
  auto opened = open_store();
  ConfigStore& store = *opened;
  store.set("k", 1);
  for (int i = 0; i < 200 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(json::parse(read_text(file)), json({{"k", 1}}));
}

TEST_F(ConfigStoreTest, ConcurrentWritersEndWithTheLastValueAndAReadableFile) {
  auto opened = open_store();
  ConfigStore& store = *opened;
  std::vector<std::thread> writers;
  for (int t = 0; t < 8; ++t) {
    writers.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        QuorixConfig config = default_config();
        config.workspace_name = "writer " + std::to_string(t) + " #" + std::to_string(i);
        ASSERT_TRUE(store_config(store, credentials, config));
      }
    });
  }
  for (auto& writer : writers) writer.join();
  QuorixConfig last = default_config();
  last.workspace_name = "the last";
  ASSERT_TRUE(store_config(store, credentials, last));
  EXPECT_EQ(json::parse(read_text(file))[kConfigKey]["workspace_name"], "the last");
  EXPECT_EQ(load_stored_config(store, credentials).workspace_name, "the last");
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    EXPECT_EQ(entry.path().filename(), "config.json") << "left behind: " << entry.path();
  }
}

TEST_F(ConfigStoreTest, AFailedSaveKeepsThePreviousFileAndTheNewValueInMemory) {
  auto opened = open_store();
  ConfigStore& store = *opened;
  ASSERT_TRUE(seed_config(store, credentials));
  const std::string before = read_text(file);

  // A disk that fills up in the middle of the write: the file size limit
  // stops the write part-way even for root.
  rlimit old_limit{};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old_limit;
  small.rlim_cur = 512;
  setrlimit(RLIMIT_FSIZE, &small);
  QuorixConfig big = default_config();
  big.workspace_name = std::string(4096, 'x');
  auto saved = store_config(store, credentials, big);
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);

  ASSERT_FALSE(saved);
  EXPECT_EQ(read_text(file), before);
  EXPECT_EQ(load_stored_config(store, credentials).workspace_name, big.workspace_name);
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    EXPECT_EQ(entry.path().filename(), "config.json") << "left behind: " << entry.path();
  }
}

TEST_F(ConfigStoreTest, AnUnwritableFolderFailsTheSeeding) {
  // A file where the folder should be: unwritable even for root.
  write_text(folder / "com.quorixos.desktop", "in the way");
  auto opened = open_store();
  ConfigStore& store = *opened;
  auto seeded = seed_config(store, credentials);
  ASSERT_FALSE(seeded);
  EXPECT_NE(seeded.error().find("com.quorixos.desktop"), std::string::npos) << seeded.error();
}

TEST_F(ConfigStoreTest, NothingIsReadUntilTheStoreIsLoaded) {
  // A second start builds a store too and must never read or touch the file.
  write_text(file, R"({"quorix_config": {"deployment_mode": "local"}})");
  ConfigStore store(file, files);
  EXPECT_FALSE(store.get(kConfigKey));
  store.load();
  EXPECT_EQ((*store.get(kConfigKey))["deployment_mode"], "local");
}

TEST(ConfigPath, IsTheIdentifiersFolderInTheSettingsFolder) {
  EXPECT_EQ(config_file_in("/home/u/.config"), "/home/u/.config/com.quorixos.desktop/config.json");
}

}  // namespace
}  // namespace quorix
