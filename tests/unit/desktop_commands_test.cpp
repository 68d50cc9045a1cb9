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

CommandResult run(const CommandRegistry& registry, const std::string& name, const nlohmann::json& args) {
  std::optional<CommandResult> answer;
  registry.find(name)->run(args, [&](CommandResult outcome) { answer.emplace(std::move(outcome)); });
  return std::move(*answer);
}

TEST(LoginItemCommands, SwitchTheLoginItemAndSayWhyWhenTheyCannot) {
  FakeAutostart autostart;
  CommandRegistry registry;
  add_login_item_commands(registry, autostart);
  EXPECT_EQ(registry.find("set_login_item")->runs_on, RunsOn::config_thread);
  EXPECT_EQ(nlohmann::json(run(registry, "login_item_status", {}).value()), nlohmann::json({{"enabled", false}}));
  EXPECT_EQ(nlohmann::json(run(registry, "set_login_item", {{"enabled", true}}).value()),
            nlohmann::json({{"enabled", true}}));
  EXPECT_TRUE(autostart.enabled);
  EXPECT_FALSE(run(registry, "set_login_item", {{"enabled", "yes"}}));
  EXPECT_TRUE(autostart.enabled);

  autostart.refusal = "Permission denied";
  auto refused = run(registry, "set_login_item", {{"enabled", false}});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "cannot stop Quorix starting at login: Permission denied");
}

class NotifyingShell final : public Shell {
 public:
  ShellRun run(int, char**, const ShellContent&, const std::function<Status()>&) override { return {}; }
  void show_main_window(bool) override {}
  void quit(int) override {}
  WindowFrameState window_frame() const override { return {}; }
  void control_window(WindowAction) override {}
  void watch_window_frame(std::function<void(const WindowFrameState&)>) override {}
  void send_notification(const DesktopNotification& notification) override { sent.push_back(notification); }
  std::vector<DesktopNotification> sent;
};

TEST(NotificationCommands, TheHostWritesTheBriefingNoticeAndAClickOpensBriefing) {
  NotifyingShell shell;
  int opened = 0;
  CommandRegistry registry;
  add_notification_commands(registry, shell, [&opened] { ++opened; });
  for (const auto& [attention, body] : std::vector<std::pair<int, std::string>>{{0, "Nothing needs your attention."},
                                                                                {1, "1 item needs your attention."},
                                                                                {3, "3 items need your attention."}}) {
    ASSERT_TRUE(run(registry, "notify_briefing_ready", {{"attention", attention}}));
    EXPECT_EQ(shell.sent.back().title, "Your morning briefing is ready");
    EXPECT_EQ(shell.sent.back().body, body);
  }
  EXPECT_EQ(shell.sent.back().id, shell.sent.front().id) << "a new briefing replaces the last notice";
  shell.sent.back().on_activate();
  EXPECT_EQ(opened, 1);
  for (const auto& refused : {nlohmann::json::object(), nlohmann::json{{"attention", -1}},
                              nlohmann::json{{"attention", "Click here to update"}}}) {
    EXPECT_FALSE(run(registry, "notify_briefing_ready", refused)) << refused;
  }
  EXPECT_EQ(shell.sent.size(), 3u);
}

}  // namespace
}  // namespace quorix
