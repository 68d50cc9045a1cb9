// The portable program on fake ports: start-up order, the setup hook, the
// bridge as a running document reaches it, and the exits.
#include "app/application.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "bridge/command_registry.h"
#include "config/workspace_record.h"
#include "document/navigation.h"
#include "fake_files.h"
#include "fake_platform.h"
#include "manifest/manifest.h"

namespace quorix {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// What the shell was asked to do; kept by the test, as the platform goes
// with the program.
struct ShellRecord {
  // Stays empty until quit is called; a run without a quit then ends with status 0.
  std::optional<int> quit_status;
  std::vector<bool> shown;
  // Each token the shell was given, with how many shows came before it.
  std::vector<std::pair<std::string, size_t>> activation_tokens;
  // What window_frame answers. A test fills it before the run, so the program finds it there when
  // it first asks.
  WindowFrameState frame;
  std::vector<WindowAction> window_actions;
  // The program's own callback, stored by watch_window_frame. A test calls it to play the window
  // manager or the desktop.
  std::function<void(const WindowFrameState&)> frame_changed;
  std::vector<DesktopNotification> notifications;
  std::optional<WindowPlacement> kept_placement;  // what the start was given
  std::optional<WindowPlacement> left;            // how the user leaves the window
};

// Runs the setup hook, then whatever the test's document does, then ends.
class FakeShell final : public Shell {
 public:
  // The record is held by reference and has to outlive the shell, which is destroyed with the
  // platform when the program ends.
  explicit FakeShell(ShellRecord& record) : record_(record) {}
  std::function<void(const ShellContent&)> document;

  // The shell's whole life in one call. The kept placement is noted before the setup hook, so it
  // is recorded even when setup fails; a failed setup ends with status 1 and its error, and the
  // document never runs.
  ShellRun run(int, char**, const ShellContent& content, const std::function<Status()>& setup) override {
    ShellRun outcome;
    record_.kept_placement = content.kept_placement;
    if (auto done = setup(); !done) {
      outcome.exit_status = 1;
      outcome.setup_error = done.error();
      return outcome;
    }
    // A test that sets no document gets a plain start followed at once by an exit.
    if (document) document(content);
    // quit only notes its status, so whatever the document does after it still runs before the
    // status is read here.
    outcome.exit_status = record_.quit_status.value_or(0);
    outcome.placement = record_.left;
    return outcome;
  }
  void show_main_window(bool restore) override { record_.shown.push_back(restore); }
  void use_activation_token(std::string token) override {
    // The number of shows so far dates the token: a stored 1 means that it came after the first
    // show and before the second.
    record_.activation_tokens.emplace_back(std::move(token), record_.shown.size());
  }
  void quit(int status) override { record_.quit_status = status; }
  WindowFrameState window_frame() const override { return record_.frame; }
  void control_window(WindowAction action) override { record_.window_actions.push_back(action); }
  void watch_window_frame(std::function<void(const WindowFrameState&)> changed) override {
    record_.frame_changed = std::move(changed);
  }
  // Answers each notification at once with `delivery`.
  void send_notification(const DesktopNotification& notification,
                         std::function<void(NotificationDelivery)> done) override {
    record_.notifications.push_back(notification);
    // The answer arrives before send_notification returns, so the command that sent the notice can
    // finish without another turn of the loop.
    done(delivery);
  }
  // By default the desktop has no notification service, which is the outcome that makes the tray
  // ask for attention instead.
  NotificationDelivery delivery{NotificationOutcome::no_service, "nobody owns org.freedesktop.Notifications"};

 private:
  ShellRecord& record_;
};

// One test's machine: a home folder, the record of the shell and the fake ports. The folder and
// the record stay through several starts, so a test can call build again and see what the next
// start finds.
struct FakePlatform {
  // The process id and the test's name keep tests that run at the same time out of each other's
  // folders.
  fs::path home = fs::temp_directory_path() / ("quorix-app-" + std::to_string(getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // Set to false, it makes each of the three folder lookups answer with nothing.
  bool has_home = true;
  ShellRecord record;
  // Valid until the program ends.
  FakeShell* shell = nullptr;
  FakeTrayHost* tray = nullptr;
  FakeMainLoop* main_loop = nullptr;
  FakeProxyResolver* proxies = nullptr;

  // Clears what a run that crashed may have left under the same name, as a first start needs a
  // home without files.
  FakePlatform() { fs::remove_all(home); }
  ~FakePlatform() { fs::remove_all(home); }

  // Makes new ports on each call and points the raw pointers at them. A test prepares the fakes
  // through those pointers between build and run, and must not use them after run, when the ports
  // are gone.
  Platform build() {
    Platform platform;
    auto owned_shell = std::make_unique<FakeShell>(record);
    auto owned_tray = std::make_unique<FakeTrayHost>();
    auto owned_loop = std::make_unique<FakeMainLoop>();
    // The pointers are taken before the moves below, which leave the owning variables empty.
    shell = owned_shell.get(), tray = owned_tray.get(), main_loop = owned_loop.get();
    platform.shell = std::move(owned_shell);
    platform.tray = std::move(owned_tray);
    platform.main_loop = std::move(owned_loop);
    platform.credentials = std::make_unique<FakeCredentials>();
    platform.autostart = std::make_unique<FakeAutostart>();
    platform.opener = std::make_unique<FakeOpener>();
    platform.folder_picker = std::make_unique<FakeFolderPicker>();
    platform.save_dialog = std::make_unique<FakeSaveDialog>();
    platform.shortcut = std::make_unique<FakeGlobalShortcut>();
    auto owned_proxies = std::make_unique<FakeProxyResolver>();
    proxies = owned_proxies.get();
    platform.proxy_resolver = std::move(owned_proxies);
    // The lookups go through `this` and read has_home when they are called, not when they are
    // built, so the fixture must stay in place while the platform lives.
    platform.files = std::make_unique<FakeFiles>(
        [this]() -> std::optional<fs::path> {
          if (has_home) return home / ".config";
          return std::nullopt;
        },
        [this]() -> std::optional<fs::path> {
          if (has_home) return home / ".local/state";
          return std::nullopt;
        },
        [this]() -> std::optional<fs::path> {
          if (has_home) return home / ".local/share";
          return std::nullopt;
        });
    return platform;
  }
};

// The document of the window `label` as the shell's view carries it: its
// calls keyed, the events sent to it collected once it has loaded.
struct TestPage {
  std::vector<std::string> sent;
  std::unique_ptr<PageLink> link;

  // The delivery callback holds `this`, so a page has to stay where it was built for as long as
  // its link can send events.
  explicit TestPage(const ShellContent& content, const std::string& label = "main")
      : link(content.open_page_link(label, {[] { return document_address("index.html"); },
                                            [this](const std::string& message) { sent.push_back(message); }})) {
    link->page_loaded();
  }

  // Sends one call and waits for its answer.
  CommandResult call(FakeMainLoop& loop, const std::string& message) const {
    std::optional<std::string> answer;
    // The link takes a call as its key, a colon and the JSON text, so the key is read from the
    // link each time and not kept by the test.
    link->receive_text(link->key() + ":" + message, [&](const std::string& reply) { answer = reply; });
    // A command may run on another thread and bring its answer back through the main loop, so the
    // loop has to be turned here. It sleeps only when nothing was pending: 500 such turns are
    // about five seconds, after which the call counts as unanswered.
    for (int i = 0; i < 500 && !answer; ++i) {
      if (!loop.run_pending()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!answer) return Error{"no answer"};
    const auto reply = nlohmann::ordered_json::parse(*answer);
    // Turns the reply text back into a result: `ok` chooses between the value and the error text,
    // so tests see what the command itself returned.
    if (reply["ok"] == true) return CommandResult(reply["value"]);
    return Error{reply["error"].get<std::string>()};
  }
};

// Sends one call as the document of `window` would and waits for its answer.
CommandResult call(const ShellContent& content, FakeMainLoop& loop, const std::string& message,
                   const std::string& window = "main") {
  // This page lasts for one call and takes its link with it. A test that listens for events keeps
  // a TestPage of its own.
  return TestPage(content, window).call(loop, message);
}

// The documents in these tests are functions that talk to the bridge and fetch no file, so the
// table can be empty.
const AssetTable kNoDocument{};
// Stands for the program's icon. The notification test counts the icons and does not decode them.
const unsigned char kIcon[] = {0x89, 'P', 'N', 'G'};

int run(Platform platform) {
  // The arguments have the form main receives: writable text, and a null pointer after the last
  // one.
  char name[] = "quorix-desktop";
  char* argv[] = {name, nullptr};
  return run_application(1, argv, std::move(platform), {kNoDocument, {kIcon}});
}

// What the program wrote to the standard error stream while `body` ran.
std::string error_stream_of(const std::function<void()>& body) {
  std::ostringstream captured;
  auto* old = std::cerr.rdbuf(captured.rdbuf());
  body();
  // The old buffer has to return before `captured` is destroyed, or later writes to std::cerr
  // would reach a buffer that is gone.
  std::cerr.rdbuf(old);
  return captured.str();
}

// Starts on an empty home and follows the first run to its end. load_config already answers with
// the defaults, so the configuration is in place before the document's first call.
TEST(Application, AFirstStartSeedsBeforeTheDocumentAsksAndQuitsFromTheTray) {
  FakePlatform fake;
  Platform platform = fake.build();
  std::vector<CommandResult> answers;
  fake.shell->document = [&](const ShellContent& content) {
    answers.push_back(call(content, *fake.main_loop, R"({"cmd":"load_config"})"));
    answers.push_back(call(content, *fake.main_loop, R"({"cmd":"get_app_version"})"));
    answers.push_back(call(content, *fake.main_loop, R"({"cmd":"plugin:dialog|open"})", "settings"));
    // The two tray items have separate effects: "ask" shows the window with restore set, the
    // single true expected in `shown`, and "quit" ends the program with status 0.
    fake.tray->handlers.menu_item("ask");
    fake.tray->handlers.menu_item("quit");
  };
  EXPECT_EQ(run(std::move(platform)), 0);

  EXPECT_TRUE(fs::exists(fake.home / ".config/com.quorixos.desktop/config.json"));
  ASSERT_EQ(answers.size(), 3u);
  ASSERT_TRUE(answers[0]) << answers[0].error();
  // The answer is the stored configuration with the credential and AI fields laid over it. On a
  // first start the texts are empty and no credential is listed as unreadable.
  json expected = config_to_json(default_config());
  expected.update({{"anthropic_key", ""},
                   {"openai_key", ""},
                   {"tenant_id", ""},
                   {"ai_provider", ""},
                   {"local_ai_address", ""},
                   {"local_ai_model", ""},
                   {"unreadable_credentials", json::array()}});
  EXPECT_EQ(json(answers[0].value()), expected);
  ASSERT_TRUE(answers[1]);
  EXPECT_EQ(answers[1].value(), manifest::kVersion);
  ASSERT_FALSE(answers[2]) << "only the window main holds the folder picker";
  EXPECT_EQ(fake.record.shown, std::vector<bool>{true});
  // Proves that the tray item reached quit: run would return 0 without it as well.
  EXPECT_EQ(fake.record.quit_status, 0);
}

// The page's requests leave through the proxy the platform chooses; a proxy
// that is down is named, not the service (nothing here reaches past loopback).
TEST(Application, ThePagesRequestsGoThroughThePlatformsProxyChoice) {
  FakePlatform fake;
  Platform platform = fake.build();
  // Taken from the default configuration, which is the one a first start on an empty home uses.
  const std::string health = default_config().api_url + "/health";
  // Nothing is expected to listen on port 1 of the loopback address, so the connection fails at
  // the proxy, before the service's name matters.
  fake.proxies->choice = {"http://127.0.0.1:1", ProxySource::desktop_setting};
  std::optional<CommandResult> answer;
  std::vector<std::string> asked;
  fake.shell->document = [&](const ShellContent& content) {
    ASSERT_TRUE(call(content, *fake.main_loop, R"({"cmd":"load_config"})"));
    const json exchange = {{"cmd", "http_exchange"},
                           {"args",
                            {{"url", health},
                             {"method", "GET"},
                             {"headers", json::array()},
                             {"body", nullptr},
                             {"timeout_ms", 5000},
                             {"read", "never"}}}};
    answer = call(content, *fake.main_loop, exchange.dump());
    asked = fake.proxies->asked();  // the platform ends with the program
  };
  EXPECT_EQ(run(std::move(platform)), 0);

  // An exchange that fails is still a command that succeeds: the failure is told in the value,
  // with its kind and reason, and not as a bridge error.
  ASSERT_TRUE(answer && *answer) << (answer ? answer->error() : "no answer");
  EXPECT_EQ(json(answer->value()),
            json::parse(R"({"kind":"failure","reason":"proxy-unreachable","message":"the proxy is not answering"})"));
  // The resolver is asked once, with the full address and not just the host.
  EXPECT_EQ(asked, std::vector<std::string>{health});
}

TEST(Application, TheWindowsFrameReachesThePageOnEveryChangeAndItsButtonsReachTheWindow) {
  FakePlatform fake;
  Platform platform = fake.build();
  // Names before the colon sit at the start of the title bar, those after it at the end. "menu" is
  // not passed on, so the page gets an empty start and the three buttons at the end.
  fake.record.frame = {.maximized = false, .button_layout = "menu:minimize,maximize,close"};
  std::vector<json> delivered;
  std::vector<CommandResult> answers;
  fake.shell->document = [&](const ShellContent& content) {
    // One page is kept for the whole test, as handler 7 belongs to it and its events are gathered
    // in `sent`.
    const TestPage page(content);
    EXPECT_TRUE(
        page.call(*fake.main_loop, R"({"cmd":"plugin:event|listen","args":{"event":"window://frame","handler":7}})"));
    answers.push_back(page.call(*fake.main_loop, R"({"cmd":"get_window_frame"})"));
    answers.push_back(page.call(*fake.main_loop, R"({"cmd":"window_control","args":{"action":"toggle_maximize"}})"));
    // The window manager maximises it; later the desktop moves the buttons.
    fake.record.frame_changed({.maximized = true, .button_layout = "menu:minimize,maximize,close"});
    // Nothing follows the colon here, so the page is told start ["close"] and an empty end, with
    // maximized still true.
    fake.record.frame_changed({.maximized = true, .button_layout = "close:"});
    for (const auto& message : page.sent) delivered.push_back(json::parse(message));
  };
  EXPECT_EQ(run(std::move(platform)), 0);

  ASSERT_EQ(answers.size(), 2u);
  ASSERT_TRUE(answers[0]) << answers[0].error();
  EXPECT_EQ(json(answers[0].value()),
            json::parse(R"({"maximized":false,"start":[],"end":["minimize","maximize","close"]})"));
  ASSERT_TRUE(answers[1]) << answers[1].error();
  EXPECT_EQ(fake.record.window_actions, std::vector<WindowAction>{WindowAction::toggle_maximize});
  EXPECT_EQ(delivered, (std::vector<json>{
                           json::parse(R"({"event":"window://frame","handlers":[7],
                             "payload":{"maximized":true,"start":[],"end":["minimize","maximize","close"]}})"),
                           json::parse(R"({"event":"window://frame","handlers":[7],
                             "payload":{"maximized":true,"start":["close"],"end":[]}})"),
                       }));
}

// The notice cannot be delivered, so the tray takes over. The first click restores the window and
// sends the briefing event; briefing_opened clears the tray's text; the second click shows the
// window without restoring it and sends no event.
TEST(Application, ABriefingNoticeNobodySawMakesTheTrayAskAndItsClickOpensBriefingUntilItIsOpened) {
  FakePlatform fake;
  Platform platform = fake.build();
  std::vector<std::string> events;
  std::vector<CommandResult> answers;
  std::vector<std::optional<std::string>> attention;
  fake.shell->document = [&](const ShellContent& content) {
    const TestPage page(content);
    EXPECT_TRUE(page.call(*fake.main_loop,
                          R"({"cmd":"plugin:event|listen","args":{"event":"notification://briefing","handler":1}})"));
    answers.push_back(page.call(*fake.main_loop, R"({"cmd":"notify_briefing_ready","args":{"attention":4}})"));
    fake.tray->handlers.activate();  // while the briefing waits: opens it
    answers.push_back(page.call(*fake.main_loop, R"({"cmd":"briefing_opened","args":{}})"));
    fake.tray->handlers.activate();    // then: the window only
    attention = fake.tray->attention;  // the tray host goes with the program
    for (const auto& message : page.sent) events.push_back(json::parse(message)["event"]);
  };
  EXPECT_EQ(run(std::move(platform)), 0);

  ASSERT_EQ(answers.size(), 2u);
  ASSERT_TRUE(answers[0]) << answers[0].error();
  // A notice that could not be shown is an ordinary answer with its reason, so the page can tell
  // it from a failed call.
  EXPECT_EQ(
      json(answers[0].value()),
      json({{"delivered", false}, {"reason", "no-service"}, {"message", "nobody owns org.freedesktop.Notifications"}}));
  ASSERT_EQ(fake.record.notifications.size(), 1u);
  EXPECT_EQ(fake.record.notifications[0].icon_pngs.size(), 1u) << "the program's icon goes with the notice";
  EXPECT_EQ(attention, (std::vector<std::optional<std::string>>{"Your morning briefing is waiting", std::nullopt}));
  EXPECT_EQ(events, std::vector<std::string>{"notification://briefing"});
  EXPECT_EQ(fake.record.shown, (std::vector<bool>{true, false})) << "restored for Briefing; shown only after";
}

std::string text_of(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Three starts share one home: the first writes the placement, the second is given it and resets
// the workspace, the third finds a damaged file.
TEST(Application, WhereTheWindowWasLeftIsKeptOnTheDeviceAndSurvivesAReset) {
  FakePlatform fake;
  const fs::path kept = fake.home / ".local/state/com.quorixos.desktop/window.json";
  const WindowPlacement left{1300, 820, WindowPoint{40, 30}, true};
  fake.record.left = left;
  ASSERT_EQ(run(fake.build()), 0);
  ASSERT_TRUE(fs::exists(kept));
  // The placement belongs to the device and has a file of its own, so the configuration must hold
  // no trace of it.
  EXPECT_EQ(text_of(fake.home / ".config/com.quorixos.desktop/config.json").find("maximized"), std::string::npos);

  // The next start is given it; a reset of the workspace and an exit that
  // changed nothing leave the file as it is.
  fake.record.left.reset();
  Platform platform = fake.build();
  fake.shell->document = [&](const ShellContent& content) {
    auto reset = call(content, *fake.main_loop, R"({"cmd":"reset_config"})");
    EXPECT_TRUE(reset) << reset.error();
  };
  // Read before the second run begins, so it is the file exactly as the first run left it.
  const auto before = text_of(kept);
  ASSERT_EQ(run(std::move(platform)), 0);
  EXPECT_EQ(fake.record.kept_placement, left);
  EXPECT_EQ(text_of(kept), before);

  // A file the program cannot use is a first start, not a failed one.
  std::ofstream(kept) << R"({"width": 1300, "height": )";
  ASSERT_EQ(run(fake.build()), 0);
  EXPECT_EQ(fake.record.kept_placement, std::nullopt);
}

// The tray host sends the token apart from the click it belongs to, so the program has to hand it
// to the shell before it shows the window. A token that came later would miss its show.
TEST(Application, ATokenFromTheTrayHostReachesTheShellBeforeTheShowItsClickMakes) {
  FakePlatform fake;
  Platform platform = fake.build();
  fake.shell->document = [&](const ShellContent&) {
    // Traced: "for-ask" is stored with 0 shows before it, "ask" makes the first show,
    // "for-the-click" is stored with 1, and "open" makes the third show with no token.
    fake.tray->handlers.activation_token("for-ask");
    fake.tray->handlers.menu_item("ask");
    fake.tray->handlers.activation_token("for-the-click");
    fake.tray->handlers.activate();
    fake.tray->handlers.menu_item("open");  // the host gave none this time
  };
  EXPECT_EQ(run(std::move(platform)), 0);

  EXPECT_EQ(fake.record.shown, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(fake.record.activation_tokens,
            (std::vector<std::pair<std::string, size_t>>{{"for-ask", 0}, {"for-the-click", 1}}))
      << "each token right before its own show, none for the last";
}

TEST(Application, FatalStartsSayWhyOnTheErrorStream) {
  {
    FakePlatform fake;
    // Set before the run, so the search for the configuration folder fails and the program ends
    // with status 1.
    fake.has_home = false;
    int status = 0;
    std::string said = error_stream_of([&] { status = run(fake.build()); });
    EXPECT_EQ(status, 1);
    // rfind with position 0 compares only the beginning, which leaves the rest of the message free
    // to change.
    EXPECT_EQ(said.rfind("error while running Quorix Desktop: cannot find the configuration folder", 0), 0u) << said;
  }
  {
    FakePlatform fake;
    Platform platform = fake.build();
    // The tray fails inside the setup hook, so the shell hands the error back and the program
    // prints it. Here the whole text is compared, down to the line end.
    fake.tray->failure = "no tray for you";
    int status = 0;
    std::string said = error_stream_of([&] { status = run(std::move(platform)); });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(said, "Failed to setup app: error encountered during setup hook: no tray for you\n");
    EXPECT_FALSE(fs::exists(fake.home / ".config/com.quorixos.desktop/config.json")) << "no partial start";
  }
}

}  // namespace
}  // namespace quorix
