/*
 * Drives the login item and notification commands through a CommandRegistry, with fakes in place
 * of the platform. Commands are looked up by name and given JSON, and the JSON or error they
 * answer with is checked. Notices are answered late: the fake shell keeps each callback until the
 * test calls it with a chosen delivery. BriefingAttention links the notification commands, as an
 * unseen notice sets it waiting and briefing_opened clears it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bridge/command_registry.h"
#include "commands/login_item_commands.h"
#include "commands/notification_commands.h"
#include "fake_platform.h"

namespace quorix {
namespace {

// Only for registered commands that answer before their run returns. The callback writes to a
// local variable, which is then dereferenced, so a command that answers later needs PendingAnswer
// instead.
CommandResult run(const CommandRegistry& registry, const std::string& name, const nlohmann::json& args) {
  std::optional<CommandResult> answer;
  registry.find(name)->run(args, [&](CommandResult outcome) { answer.emplace(std::move(outcome)); });
  return std::move(*answer);
}

TEST(LoginItemCommands, SwitchTheLoginItemAndSayWhyWhenTheyCannot) {
  FakeAutostart autostart;
  CommandRegistry registry;
  add_login_item_commands(registry, autostart);
  // Only the declared thread is checked here; the run helper calls the command directly from the
  // test.
  EXPECT_EQ(registry.find("set_login_item")->runs_on, RunsOn::config_thread);
  EXPECT_EQ(nlohmann::json(run(registry, "login_item_status", {}).value()), nlohmann::json({{"enabled", false}}));
  EXPECT_EQ(nlohmann::json(run(registry, "set_login_item", {{"enabled", true}}).value()),
            nlohmann::json({{"enabled", true}}));
  EXPECT_TRUE(autostart.enabled);
  // A string is not taken as a boolean: the command fails and the item stays on from the call
  // before.
  EXPECT_FALSE(run(registry, "set_login_item", {{"enabled", "yes"}}));
  EXPECT_TRUE(autostart.enabled);

  // With a refusal set, switching fails and its text ends the error. The wording before it follows
  // the request, here stopping, because enabled is false.
  autostart.refusal = "Permission denied";
  auto refused = run(registry, "set_login_item", {{"enabled", false}});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "cannot stop Quorix starting at login: Permission denied");
}

// Keeps each notification and its answer, to give when the test says.
class NotifyingShell final : public Shell {
 public:
  ShellRun run(int, char**, const ShellContent&, const std::function<Status()>&) override { return {}; }
  void show_main_window(bool) override {}
  void use_activation_token(std::string) override {}
  void quit(int) override {}
  WindowFrameState window_frame() const override { return {}; }
  void control_window(WindowAction) override {}
  void watch_window_frame(std::function<void(const WindowFrameState&)>) override {}
  // Notice and callback are stored at the same index, so answers.back() belongs to sent.back().
  void send_notification(const DesktopNotification& notification,
                         std::function<void(NotificationDelivery)> done) override {
    sent.push_back(notification);
    answers.push_back(std::move(done));
  }
  std::vector<DesktopNotification> sent;
  std::vector<std::function<void(NotificationDelivery)>> answers;
};

// Runs a command whose answer may come later; nullopt until it has.
struct PendingAnswer {
  // Two layers to test: the optional says whether an answer came, and the result inside says
  // whether the command succeeded. Hence the checks on both call.answer and *call.answer.
  std::optional<CommandResult> answer;
  // The callback captures this, so the object must stay in place and outlive any answer still to
  // come.
  PendingAnswer(const CommandRegistry& registry, const std::string& name, const nlohmann::json& args) {
    registry.find(name)->run(args, [this](CommandResult outcome) { answer.emplace(std::move(outcome)); });
  }
};

struct NoticeFixture {
  NotifyingShell shell;
  int opened = 0;
  BriefingAttention attention{nullptr};
  CommandRegistry registry;
  // The click callback captures this too, so a fixture is used where it was built. The shell and
  // attention are declared before the registry and so outlive it.
  NoticeFixture() {
    add_notification_commands(
        registry,
        {.shell = shell, .attention = attention, .icon_pngs = {kIcon}, .open_briefing = [this] { ++opened; }});
  }
  // Static storage keeps one address, which lets the test compare data() with kIcon and show that
  // the notice points at these very bytes.
  static constexpr unsigned char kIcon[] = {0x89, 'P', 'N', 'G'};
};

TEST(NotificationCommands, TheHostWritesTheBriefingNoticeWithTheProgramsIconAndAClickOpensBriefing) {
  NoticeFixture fixture;
  // Counts of 0, 1 and 3 cover the three wordings: none, singular and plural.
  for (const auto& [attention, body] : std::vector<std::pair<int, std::string>>{{0, "Nothing needs your attention."},
                                                                                {1, "1 item needs your attention."},
                                                                                {3, "3 items need your attention."}}) {
    PendingAnswer call(fixture.registry, "notify_briefing_ready", {{"attention", attention}});
    EXPECT_FALSE(call.answer) << "the answer waits for the notification service";
    fixture.shell.answers.back()({NotificationOutcome::delivered, {}});
    ASSERT_TRUE(call.answer && *call.answer);
    EXPECT_EQ(nlohmann::json(call.answer->value()), nlohmann::json({{"delivered", true}}));
    EXPECT_EQ(fixture.shell.sent.back().title, "Your morning briefing is ready");
    EXPECT_EQ(fixture.shell.sent.back().body, body);
  }
  const auto& notice = fixture.shell.sent.back();
  EXPECT_EQ(notice.id, fixture.shell.sent.front().id) << "a new briefing replaces the last notice";
  EXPECT_EQ(notice.icon_name, "com.quorixos.desktop");
  ASSERT_EQ(notice.icon_pngs.size(), 1u);
  EXPECT_EQ(notice.icon_pngs[0].data(), NoticeFixture::kIcon);
  notice.on_activate();
  EXPECT_EQ(fixture.opened, 1);
  EXPECT_FALSE(fixture.attention.waiting()) << "delivered notices leave nothing waiting";
  // A missing, negative or textual count fails at once without reaching the shell, so sent still
  // holds just the three notices from the loop above.
  for (const auto& refused : {nlohmann::json::object(), nlohmann::json{{"attention", -1}},
                              nlohmann::json{{"attention", "Click here to update"}}}) {
    PendingAnswer call(fixture.registry, "notify_briefing_ready", refused);
    EXPECT_TRUE(call.answer && !*call.answer) << refused;
  }
  EXPECT_EQ(fixture.shell.sent.size(), 3u);
}

TEST(NotificationCommands, AnUnseenNoticeLeavesTheBriefingWaitingUntilBriefingIsOpened) {
  const struct {
    const char* what;
    NotificationDelivery delivery;
    // Set for the one row where the notice is delivered first and then runs out unread.
    bool expires;
    nlohmann::json answer;
  } cases[] = {
      {"no service",
       {NotificationOutcome::no_service, "nobody owns the name"},
       false,
       {{"delivered", false}, {"reason", "no-service"}, {"message", "nobody owns the name"}}},
      {"refused",
       {NotificationOutcome::refused, "too many"},
       false,
       {{"delivered", false}, {"reason", "refused"}, {"message", "too many"}}},
      {"no answer in time",
       {NotificationOutcome::timed_out, "timed out"},
       false,
       {{"delivered", false}, {"reason", "timeout"}, {"message", "timed out"}}},
      {"expired unread", {NotificationOutcome::delivered, {}}, true, {{"delivered", true}}},
  };
  for (const auto& c : cases) {
    NoticeFixture fixture;
    PendingAnswer call(fixture.registry, "notify_briefing_ready", {{"attention", 2}});
    fixture.shell.answers.back()(c.delivery);
    ASSERT_TRUE(call.answer && *call.answer) << c.what;
    EXPECT_EQ(nlohmann::json(call.answer->value()), c.answer) << c.what;
    // Delivery alone leaves nothing waiting; it is on_expired that sets it. In the other rows the
    // failed delivery has already done so.
    if (c.expires) {
      EXPECT_FALSE(fixture.attention.waiting()) << c.what;
      fixture.shell.sent.back().on_expired();
    }
    EXPECT_TRUE(fixture.attention.waiting()) << c.what;
    PendingAnswer opened(fixture.registry, "briefing_opened", nlohmann::json::object());
    ASSERT_TRUE(opened.answer && *opened.answer) << c.what;
    EXPECT_FALSE(fixture.attention.waiting()) << c.what;
  }
}

}  // namespace
}  // namespace quorix
