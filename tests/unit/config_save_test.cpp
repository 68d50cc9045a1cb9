// A save is all or nothing as the user sees it: after a full disk, a locked
// keyring or a kill at any step, the next start reads either the old
// settings with the old keys or the new settings with the new keys.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>

#include "config/stored_config.h"
#include "fake_credentials.h"
#include "fake_files.h"

namespace quorix {
namespace {

namespace fs = std::filesystem;

// What a start after the save reads: the workspace name and the three secrets.
using Seen = std::tuple<std::string, std::optional<std::string>, std::string, std::string>;

struct Settings {
  QuorixConfig config = default_config();
  WorkspaceSettings document;
};

Settings settings(const std::string& name, std::optional<std::string> token, const std::string& anthropic,
                  const std::string& openai) {
  Settings made;
  made.config.workspace_name = name;
  made.config.auth_token = std::move(token);
  made.document.set("anthropic_key", anthropic);
  made.document.set("openai_key", openai);
  return made;
}

Seen seen_of(const Settings& s) {
  return {s.config.workspace_name, s.config.auth_token, s.document.anthropic_key(), s.document.openai_key()};
}

// A program that stops dead: the `countdown`-th change to the keyring or the
// file (counting a file write before and after it lands) never returns.
struct Killed {};
struct KillSwitch {
  int countdown = -1;  // negative: never
  void step() {
    if (countdown == 0) throw Killed{};
    if (countdown > 0) --countdown;
  }
};

class DyingCredentials final : public CredentialStore {
 public:
  DyingCredentials(CredentialStore& real, KillSwitch& kill) : real_(real), kill_(kill) {}
  Result<std::optional<std::string>> read(std::string_view name) override { return real_.read(name); }
  int writes = 0;

  Status write(std::string_view name, const std::string& secret) override {
    kill_.step();
    ++writes;
    return real_.write(name, secret);
  }
  Status remove(std::string_view name) override {
    kill_.step();
    return real_.remove(name);
  }

 private:
  CredentialStore& real_;
  KillSwitch& kill_;
};

class DyingFiles final : public Files {
 public:
  DyingFiles(Files& real, KillSwitch& kill) : real_(real), kill_(kill) {}
  Result<fs::path> settings_folder() override { return real_.settings_folder(); }
  Result<fs::path> state_folder() override { return real_.state_folder(); }
  bool refuse_writes = false;  // a full disk

  Status replace_atomically(const fs::path& path, std::string_view bytes) override {
    if (refuse_writes) return Error{"No space left on device"};
    kill_.step();
    auto written = real_.replace_atomically(path, bytes);
    kill_.step();
    return written;
  }
  Result<std::optional<std::string>> read_regular_file(const fs::path& path, std::size_t max_bytes) override {
    return real_.read_regular_file(path, max_bytes);
  }
  Result<fs::path> keep_aside(const fs::path& path) override { return real_.keep_aside(path); }
  void remove_stale_temporaries(const fs::path& path) override { real_.remove_stale_temporaries(path); }

 private:
  Files& real_;
  KillSwitch& kill_;
};

class CredentialSavesTest : public ::testing::Test {
 protected:
  fs::path folder = fs::temp_directory_path() / ("quorix-saves-" + std::to_string(getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path file = folder / "config.json";
  FakeCredentials credentials;
  FakeFiles files;

  const Settings old_settings = settings("Old", "token-1", "anthropic-1", "openai-1");
  // A sign-out, a new Anthropic key and the OpenAI key as it was.
  const Settings new_settings = settings("New", std::nullopt, "anthropic-2", "openai-1");

  void SetUp() override { fs::remove_all(folder); }
  void TearDown() override { fs::remove_all(folder); }

  // What a new start of the program reads, as its load does.
  Seen start_and_read() {
    ConfigStore store(file, files);
    EXPECT_TRUE(store.load());
    finish_interrupted_save(store, credentials);
    Settings read;
    read.config = load_stored_config(store, credentials);
    read.document = load_workspace_settings(store, credentials);
    return seen_of(read);
  }

  void save_old_settings() {
    ConfigStore store(file, files);
    ASSERT_TRUE(store.load());
    ASSERT_TRUE(store_config(store, credentials, old_settings.config, old_settings.document));
  }

  bool nothing_staged() {
    return std::none_of(credentials.secrets.begin(), credentials.secrets.end(),
                        [](const auto& item) { return item.first.ends_with(".staged"); });
  }
};

TEST_F(CredentialSavesTest, AKillAtAnyStepLeavesOneSaveOrTheOtherNeverAMix) {
  save_old_settings();
  const auto old_keyring = credentials.secrets;
  const std::string old_file = [&] {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();

  bool finished = false;
  for (int step = 0; !finished && step < 40; ++step) {
    SCOPED_TRACE("killed at step " + std::to_string(step));
    credentials.secrets = old_keyring;
    std::ofstream(file, std::ios::trunc) << old_file;

    KillSwitch kill{step};
    DyingCredentials dying_credentials(credentials, kill);
    DyingFiles dying_files(files, kill);
    {
      ConfigStore store(file, dying_files);
      ASSERT_TRUE(store.load());
      try {
        ASSERT_TRUE(store_config(store, dying_credentials, new_settings.config, new_settings.document));
        finished = true;
      } catch (const Killed&) {
        store.close();  // nothing of the dead program writes any more
      }
    }
    const Seen seen = start_and_read();
    EXPECT_TRUE(seen == seen_of(old_settings) || seen == seen_of(new_settings))
        << "read " << std::get<0>(seen) << " / " << std::get<1>(seen).value_or("(no token)") << " / "
        << std::get<2>(seen) << " / " << std::get<3>(seen);

    // The next save tidies what the dead one left: no staged secret, no old token.
    ConfigStore store(file, files);
    ASSERT_TRUE(store.load());
    ASSERT_TRUE(store_config(store, credentials, new_settings.config, new_settings.document));
    EXPECT_TRUE(nothing_staged());
    EXPECT_FALSE(credentials.token());
    EXPECT_EQ(start_and_read(), seen_of(new_settings));
  }
  EXPECT_TRUE(finished) << "the save never ran to its end";
}

TEST_F(CredentialSavesTest, AFailedFileWriteKeepsTheOldKeys) {
  save_old_settings();
  KillSwitch never;
  DyingFiles full_disk(files, never);
  full_disk.refuse_writes = true;
  ConfigStore store(file, full_disk);
  ASSERT_TRUE(store.load());
  auto saved = store_config(store, credentials, new_settings.config, new_settings.document);
  ASSERT_FALSE(saved);
  EXPECT_TRUE(nothing_staged());
  EXPECT_EQ(start_and_read(), seen_of(old_settings));
  // The store's map names no staged secret: a later save writes the new keys.
  full_disk.refuse_writes = false;
  ASSERT_TRUE(store_config(store, credentials, new_settings.config, new_settings.document));
  EXPECT_EQ(start_and_read(), seen_of(new_settings));
}

TEST_F(CredentialSavesTest, ALockedKeyringFailsASaveThatWouldChangeAKeyAndChangesNothing) {
  save_old_settings();
  credentials.locked = true;
  ConfigStore store(file, files);
  ASSERT_TRUE(store.load());
  auto saved = store_config(store, credentials, new_settings.config, new_settings.document);
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.error().find("sign-in token"), std::string::npos) << saved.error();
  credentials.locked = false;
  EXPECT_EQ(start_and_read(), seen_of(old_settings));
}

TEST_F(CredentialSavesTest, ASaveThatChangesNoSecretWritesNoSecret) {
  save_old_settings();
  KillSwitch never;
  DyingCredentials counted(credentials, never);
  ConfigStore store(file, files);
  ASSERT_TRUE(store.load());
  Settings renamed = old_settings;
  renamed.config.workspace_name = "Renamed";
  EXPECT_TRUE(store_config(store, counted, renamed.config, renamed.document));
  EXPECT_EQ(counted.writes, 0);
  EXPECT_EQ(start_and_read(), seen_of(renamed));
}

// A real full disk: a small tmpfs, in a child with a mount namespace of its
// own so that nothing outside sees the mount. Skipped where mounting is not
// allowed; the kill table above covers the same failure point.
TEST_F(CredentialSavesTest, AFullDiskKeepsTheOldKeysAndTheOldFile) {
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(77);
    fs::create_directories(folder);
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=16k") != 0) _exit(77);
    save_old_settings();
    {  // fill the disk to the last block
      std::ofstream filler(folder / "filler", std::ios::binary);
      const std::string block(512, 'x');
      while (filler.write(block.data(), block.size())) filler.flush();
    }
    ConfigStore store(file, files);
    if (!store.load()) _exit(2);
    Settings bigger = new_settings;
    bigger.config.workspace_name = std::string(2048, 'n');                           // more than the file had
    if (store_config(store, credentials, bigger.config, bigger.document)) _exit(3);  // reported as saved
    if (!nothing_staged()) _exit(4);
    if (start_and_read() != seen_of(old_settings)) _exit(5);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no tmpfs can be mounted here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3: reported as saved; 4: a staged secret left; 5: the keys or file changed";
}

}  // namespace
}  // namespace quorix
