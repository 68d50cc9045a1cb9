#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <sys/stat.h>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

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

// A missing file reads as empty text, the same as an empty one, so compare with known content
// where the difference matters.
std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces existing content. The unnamed stream is closed at the end of the statement, so the text
// is on file before the next step reads it.
void write_text(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

class ConfigStoreTest : public ::testing::Test {
 protected:
  // The process id and the test's name keep tests that run at the same time out of each other's
  // folders.
  fs::path folder = fs::temp_directory_path() / ("quorix-store-" + std::to_string(getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path file = folder / "com.quorixos.desktop" / "config.json";
  FakeCredentials credentials;
  PosixFiles files;

  // Also cleans up before the test, because a run that was killed never reached TearDown and
  // process ids come round again.
  void SetUp() override { fs::remove_all(folder); }

  // The store as the setup hook finds it: loaded from the file.
  std::unique_ptr<ConfigStore> open_store() {
    auto store = std::make_unique<ConfigStore>(file, files);
    // EXPECT rather than ASSERT, since ASSERT can only be used in a function that returns void.
    EXPECT_TRUE(store->load());
    return store;
  }
  void TearDown() override { fs::remove_all(folder); }
};

TEST_F(ConfigStoreTest, FirstStartSeedsTheTwelveLineFile) {
  auto opened = open_store();
  ConfigStore& store = *opened;
  ASSERT_TRUE(seed_config(store));
  EXPECT_EQ(read_text(file),
            "{\n"
            "  \"quorix_config\": {\n"
            "    \"api_url\": \"" +
                std::string(manifest::kHostedApiUrl) +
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
  // Valid JSON, but a record without its required keys. Seeding only cares that the key is
  // present, so the text must stay the same byte for byte; loading the record then falls back to
  // the defaults.
  const std::string unreadable = "{\n  \"quorix_config\": {\"deployment_mode\": \"local\"}\n}";
  write_text(file, unreadable);
  auto opened = open_store();
  ConfigStore& store = *opened;
  ASSERT_TRUE(seed_config(store));
  EXPECT_EQ(read_text(file), unreadable);
  EXPECT_EQ(load_stored_config(store, credentials), default_config());
}

// Every file in the configuration's folder but the configuration itself.
std::vector<fs::path> others_beside(const fs::path& file) {
  // The order of directory entries is unspecified, so a caller that compares names has to sort
  // them first.
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    if (entry.path() != file) found.push_back(entry.path());
  }
  return found;
}

// Each case goes through the same steps: the load succeeds with an empty store, the report gives
// the reason and the new place, the moved file still has its content, and seeding can then write a
// fresh file under the old name.
TEST_F(ConfigStoreTest, AFileThatCannotBeUsedIsKeptAsideNeverDestroyed) {
  // 200,000 bytes of brackets. The expected reason is the depth, not the size, so the size limit
  // has to stay above this length for the case to test what it means to.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const struct {
    std::string name;
    std::string content;
    std::string reason;
  } cases[] = {
      {"not JSON", "not json at all", "not valid JSON"},
      {"cut short", R"({"quorix_config": {"workspace_name": "Ac)", "not valid JSON"},
      {"a bad byte elsewhere", R"({"window": {"x": 3},, "quorix_config": {}})", "not valid JSON"},
      {"not an object", "[1, 2]", "no JSON object"},
      {"nested without bound", deep, "deeper than 64 levels"},
      {"nested in another key", R"({"quorix_config": {}, "x": )" + std::string(65, '[') + std::string(65, ']') + "}",
       "deeper than 64 levels"},
      {"too large", "{\"x\": \"" + std::string(ConfigStore::kMaxFileBytes, 'x') + "\"}", "larger than"},
  };
  for (const auto& c : cases) {
    // Without a fresh folder, the configuration seeded by the previous case and the file it kept
    // aside would still be there.
    fs::remove_all(folder);
    write_text(file, c.content);
    auto store = open_store();
    EXPECT_FALSE(store->get(kConfigKey)) << c.name;
    auto unreadable = store->take_unreadable();
    ASSERT_TRUE(unreadable) << c.name;
    EXPECT_NE(unreadable->reason.find(c.reason), std::string::npos) << c.name << ": " << unreadable->reason;
    EXPECT_EQ(unreadable->kept_at.parent_path(), file.parent_path());
    // rfind with position 0 can only match at the start, so a result of 0 means that the name
    // begins with this prefix.
    EXPECT_EQ(unreadable->kept_at.filename().string().rfind("config.json.unreadable-", 0), 0u);
    EXPECT_EQ(read_text(unreadable->kept_at), c.content) << c.name;
    // Taking the report also clears it, so the user is not told twice about the same file.
    EXPECT_FALSE(store->take_unreadable()) << "told once";
    ASSERT_TRUE(seed_config(*store));
    EXPECT_EQ(json::parse(read_text(file)), json({{kConfigKey, json(config_to_json(default_config()))}}));
  }
}

TEST_F(ConfigStoreTest, SomethingThatIsNotARegularFileIsRefusedWithoutBlocking) {
  fs::create_directories(file.parent_path());
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);  // a reader of a FIFO waits for a writer forever
  auto store = open_store();
  auto unreadable = store->take_unreadable();
  ASSERT_TRUE(unreadable);
  EXPECT_NE(unreadable->reason.find("not a regular file"), std::string::npos) << unreadable->reason;
  // Still a FIFO under its new name: it was moved, not read and copied.
  EXPECT_TRUE(fs::is_fifo(unreadable->kept_at));

  // The name is free again because the load above moved the FIFO away.
  fs::create_symlink("/dev/zero", file);  // reads without end
  store = open_store();
  ASSERT_TRUE(store->take_unreadable());
  // exists() follows links and /dev/zero exists, so false shows that the link itself has left this
  // name.
  EXPECT_FALSE(fs::exists(file));
}

// Nothing is lost when a file holds no more than white space, so it is neither reported nor kept
// aside.
TEST_F(ConfigStoreTest, EmptyFilesReadAsEmptyWithNothingToTell) {
  for (const char* content : {"", "  \n\t"}) {
    write_text(file, content);
    auto store = open_store();
    EXPECT_FALSE(store->take_unreadable()) << '"' << content << '"';
    EXPECT_TRUE(others_beside(file).empty());
  }
}

// POSIX files, except that nothing can be moved aside.
class FilesThatCannotKeepAside final : public Files {
 public:
  Result<fs::path> settings_folder() override { return Error{"unused"}; }
  Result<fs::path> state_folder() override { return Error{"unused"}; }
  Status replace_atomically(const fs::path& path, std::string_view bytes) override {
    return write_file_atomically(path, bytes);
  }
  Result<std::optional<std::string>> read_regular_file(const fs::path& path, std::size_t max_bytes) override {
    return quorix::read_regular_file(path, max_bytes);
  }
  Result<fs::path> keep_aside(const fs::path&) override { return Error{"read-only folder"}; }
  void remove_stale_temporaries(const fs::path&) override {}
};

// Going on with an empty store would let the next save overwrite the only copy of the damaged
// file, so load() itself has to fail here.
TEST_F(ConfigStoreTest, WhenTheFileCannotBeKeptAsideTheStartStopsAndWritesNothing) {
  write_text(file, "{ damaged");
  FilesThatCannotKeepAside files_here;
  ConfigStore store(file, files_here);
  auto loaded = store.load();
  ASSERT_FALSE(loaded);
  EXPECT_NE(loaded.error().find("read-only folder"), std::string::npos) << loaded.error();
  EXPECT_EQ(read_text(file), "{ damaged");
}

// Renaming a new file over the link's own path would turn the link into a regular file and leave
// the target with the old content. The save has to replace the file the link points to.
TEST_F(ConfigStoreTest, ASymlinkedFileStaysALinkAndItsTargetIsReplaced) {
  const fs::path target = folder / "elsewhere" / "real-config.json";
  write_text(target, R"({"quorix_config": {}, "keep": 1})");
  fs::create_directories(file.parent_path());
  fs::create_symlink(target, file);
  auto store = open_store();
  ASSERT_TRUE(store_config(*store, credentials, default_config()));
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(json::parse(read_text(target))["keep"], 1);
  EXPECT_EQ(json::parse(read_text(target))[kConfigKey]["deployment_mode"], "cloud");
}

TEST_F(ConfigStoreTest, TemporaryFilesOfInterruptedSavesGoAtTheNextStart) {
  write_text(file, "{}");
  // Names with six letters or digits after "config.json." are what an interrupted save leaves
  // behind. The names below differ in that part, or in their beginning, and must survive the
  // clean-up.
  for (const char* name : {"config.json.a1B2c3", "config.json.ZZZZZZ"}) write_text(file.parent_path() / name, "{");
  for (const char* name : {"config.json.unreadable-20261215T100000Z", "config.json.bak", "notes.txt"}) {
    write_text(file.parent_path() / name, "mine");
  }
  auto store = open_store();
  std::vector<std::string> left;
  for (const auto& path : others_beside(file)) left.push_back(path.filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left,
            (std::vector<std::string>{"config.json.bak", "config.json.unreadable-20261215T100000Z", "notes.txt"}));
}

TEST_F(ConfigStoreTest, AfterCloseNothingReachesTheFile) {
  auto store = open_store();
  ASSERT_TRUE(seed_config(*store));
  const std::string before = read_text(file);
  store->close();
  QuorixConfig late = default_config();
  late.workspace_name = "too late";
  EXPECT_FALSE(store_config(*store, credentials, late));
  store->set("k", 1);
  EXPECT_FALSE(store->save());
  EXPECT_EQ(read_text(file), before);
}

// A save rewrites the whole file, so keys that this program does not know have to be carried over
// from what was loaded.
TEST_F(ConfigStoreTest, OtherKeysSurviveEverySaveAndLeadingSpaceIsRead) {
  write_text(file, "  \n {\"window\": {\"x\": 3}, \"zz\": [true]}");
  auto opened = open_store();
  ConfigStore& store = *opened;
  ASSERT_TRUE(seed_config(store));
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
  // The file keeps the auth_token key with null, so the stored record still has its full set of
  // fields.
  EXPECT_TRUE(json::parse(read_text(file))[kConfigKey]["auth_token"].is_null());
  EXPECT_EQ(credentials.token(), "secret-token");
  EXPECT_EQ(load_stored_config(store, credentials).auth_token, "secret-token");

  // Saving a record without a token is how a sign-out reaches the credential store: the secret
  // held there is removed, not just left out of the file.
  config.auth_token.reset();
  ASSERT_TRUE(store_config(store, credentials, config));
  EXPECT_FALSE(credentials.token());
  EXPECT_FALSE(load_stored_config(store, credentials).auth_token);
}

TEST_F(ConfigStoreTest, AnOldFileTokenIsReadWhenNoCredentialExists) {
  auto old = json(config_to_json(default_config()));
  old["auth_token"] = "from-the-file";
  write_text(file, json{{kConfigKey, old}}.dump(2));
  auto opened = open_store();
  ConfigStore& store = *opened;
  EXPECT_EQ(load_stored_config(store, credentials).auth_token, "from-the-file");
  // Put straight into the fake's map, without a save, so the file still has its own token. With
  // both present, the credential store wins.
  credentials.secrets["auth_token"] = "from-the-keyring";
  EXPECT_EQ(load_stored_config(store, credentials).auth_token, "from-the-keyring");
}

// If the save succeeded while the token stayed in the keyring, the next load would find it and the
// user would be signed in again. So the removal has to work before the file changes.
TEST_F(ConfigStoreTest, ASignOutFailsWhileAHeldTokenCannotBeRemoved) {
  auto store = open_store();
  QuorixConfig signed_in = default_config();
  signed_in.auth_token = "tok";
  ASSERT_TRUE(store_config(*store, credentials, signed_in));
  const std::string before = read_text(file);
  credentials.reachable = false;  // a locked or stalled keyring
  // The default record has no token, which makes this save a sign-out.
  auto signed_out = store_config(*store, credentials, default_config());
  ASSERT_FALSE(signed_out);
  EXPECT_NE(signed_out.error().find("cannot remove the sign-in token"), std::string::npos) << signed_out.error();
  EXPECT_EQ(read_text(file), before);
  credentials.reachable = true;  // the page retries
  ASSERT_TRUE(store_config(*store, credentials, default_config()));
  EXPECT_FALSE(credentials.token());
  // The entry must be gone from the file once the token has really been removed.
  EXPECT_FALSE(json::parse(read_text(file)).contains(kCredentialsHeldKey));
}

TEST_F(ConfigStoreTest, WithoutACredentialStoreSavesWithoutATokenStillWork) {
  // Unlike the failed sign-out above, no token was ever stored here, so there is nothing to remove
  // and an unreachable credential store must not block the save.
  credentials.reachable = false;  // a desktop with no Secret Service at all
  auto store = open_store();
  ASSERT_TRUE(seed_config(*store));
  QuorixConfig config = default_config();
  config.workspace_name = "Acme";
  EXPECT_TRUE(store_config(*store, credentials, config));
}

// The save fails as a whole instead of falling back to the file: neither the token nor the rest of
// the record is written.
TEST_F(ConfigStoreTest, ATokenIsNeverWrittenInClearWhenTheCredentialStoreIsAway) {
  auto opened = open_store();
  ConfigStore& store = *opened;
  ASSERT_TRUE(seed_config(store));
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

// Eight threads with 50 saves each make 400 competing saves. Their order is open, so the test only
// judges the state after one more save.
TEST_F(ConfigStoreTest, ConcurrentWritersEndWithTheLastValueAndAReadableFile) {
  auto opened = open_store();
  ConfigStore& store = *opened;
  std::vector<std::thread> writers;
  for (int t = 0; t < 8; ++t) {
    // t is captured by value because the loop goes on changing it while the threads run.
    writers.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        QuorixConfig config = default_config();
        config.workspace_name = "writer " + std::to_string(t) + " #" + std::to_string(i);
        ASSERT_TRUE(store_config(store, credentials, config));
      }
    });
  }
  // Joined before the final save; otherwise a slower writer could still follow it and "the last"
  // would not be last.
  for (auto& writer : writers) writer.join();
  QuorixConfig last = default_config();
  last.workspace_name = "the last";
  ASSERT_TRUE(store_config(store, credentials, last));
  EXPECT_EQ(json::parse(read_text(file))[kConfigKey]["workspace_name"], "the last");
  EXPECT_EQ(load_stored_config(store, credentials).workspace_name, "the last");
  // Every save has to clean up its temporary file, even with others running beside it.
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    EXPECT_EQ(entry.path().filename(), "config.json") << "left behind: " << entry.path();
  }
}

TEST_F(ConfigStoreTest, AFailedSaveKeepsThePreviousFileAndTheNewValueInMemory) {
  auto opened = open_store();
  ConfigStore& store = *opened;
  ASSERT_TRUE(seed_config(store));
  const std::string before = read_text(file);

  // A disk that fills up in the middle of the write: the file size limit
  // stops the write part-way even for root.
  rlimit old_limit{};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  // A write beyond the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write fails with an error that the save can report.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old_limit;
  // 512 bytes is less than the 4096 characters of the name alone, so the write cannot finish. Only
  // the soft limit is lowered, which lets the process raise it again without privileges.
  small.rlim_cur = 512;
  setrlimit(RLIMIT_FSIZE, &small);
  QuorixConfig big = default_config();
  big.workspace_name = std::string(4096, 'x');
  auto saved = store_config(store, credentials, big);
  // Limit and handler are put back before the checks, because a failing ASSERT returns at once and
  // would leave them in force for the tests that follow.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);

  ASSERT_FALSE(saved);
  EXPECT_EQ(read_text(file), before);
  // The store keeps the new value although the disk has the old one, so the running program goes
  // on with what the user chose.
  EXPECT_EQ(load_stored_config(store, credentials).workspace_name, big.workspace_name);
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    EXPECT_EQ(entry.path().filename(), "config.json") << "left behind: " << entry.path();
  }
}

TEST_F(ConfigStoreTest, AFileTheNextStartWouldSetAsideIsNeverWritten) {
  auto opened = open_store();
  ConfigStore& store = *opened;
  ASSERT_TRUE(seed_config(store));
  const std::string before = read_text(file);
  store.set("someone_elses_key", std::string(ConfigStore::kMaxFileBytes, 'x'));
  auto saved = store.save();
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.error().find("could not read back"), std::string::npos) << saved.error();
  EXPECT_EQ(read_text(file), before);
}

TEST_F(ConfigStoreTest, AnUnwritableFolderFailsTheSeeding) {
  // A file where the folder should be: unwritable even for root.
  write_text(folder / "com.quorixos.desktop", "in the way");
  // Loading still succeeds, as open_store() expects; the blocked folder only becomes an error when
  // seeding has to write.
  auto opened = open_store();
  ConfigStore& store = *opened;
  auto seeded = seed_config(store);
  ASSERT_FALSE(seeded);
  EXPECT_NE(seeded.error().find("com.quorixos.desktop"), std::string::npos) << seeded.error();
}

TEST_F(ConfigStoreTest, NothingIsReadUntilTheStoreIsLoaded) {
  // A second start builds a store too and must never read or touch the file.
  write_text(file, R"({"quorix_config": {"deployment_mode": "local"}})");
  // Built directly, because open_store() would load it at once.
  ConfigStore store(file, files);
  EXPECT_FALSE(store.get(kConfigKey));
  ASSERT_TRUE(store.load());
  EXPECT_EQ((*store.get(kConfigKey))["deployment_mode"], "local");
}

TEST(ConfigPath, IsTheIdentifiersFolderInTheSettingsFolder) {
  EXPECT_EQ(config_file_in("/home/u/.config"), "/home/u/.config/com.quorixos.desktop/config.json");
}

}  // namespace
}  // namespace quorix
