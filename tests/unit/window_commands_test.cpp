// The caption buttons: the desktop's layout text read into the buttons we
// draw, and the commands the page's buttons call.
#include "commands/window_commands.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "commands/caption_layout.h"
#include "fake_platform.h"

namespace quorix {
namespace {

using nlohmann::json;
constexpr auto kMinimize = CaptionButton::minimize;
constexpr auto kMaximize = CaptionButton::maximize;
constexpr auto kClose = CaptionButton::close;

// The first list is the start side, the second the end side. Names must match in lower case once
// the spaces around them are gone, unknown names are skipped, and a button counts only at its
// first mention: "close,close:close,minimize,minimize" gives close at the start and just minimize
// at the end.
TEST(CaptionLayout, ReadsTheDesktopsOrderAndSideOfTheButtonsWeDraw) {
  const struct {
    const char* layout;
    CaptionLayout expected;
  } cases[] = {
      {"menu:minimize,maximize,close", {{}, {kMinimize, kMaximize, kClose}}},  // GTK's default
      {":close", {{}, {kClose}}},
      {"close,minimize:", {{kClose, kMinimize}, {}}},
      {"appmenu:close", {{}, {kClose}}},
      {"close,maximize,minimize:menu", {{kClose, kMaximize, kMinimize}, {}}},
      {"icon,minimize:spacer,close", {{kMinimize}, {kClose}}},
      {"", {}},
      {":", {}},
      {"menu", {}},
      // Without ':' everything is the start, as GTK places it.
      {"close", {{kClose}, {}}},
      {"minimize:maximize:close", {{kMinimize}, {}}},  // the end's one name is "maximize:close"
      {" minimize , close : maximize ", {{kMinimize, kClose}, {kMaximize}}},
      {"Close,MINIMIZE,closed,x,,:maximise,\t", {}},
      {"close,close:close,minimize,minimize", {{kClose}, {kMinimize}}},
      {"close:;rm -rf,\xff\xfe,maximize", {{kClose}, {kMaximize}}},
  };
  for (const auto& [layout, expected] : cases) {
    EXPECT_EQ(read_caption_layout(layout), expected) << '"' << layout << '"';
  }
}

// Runs a command and hands back its answer. The name must be registered, and the command must call
// back before its own run() returns, because the optional is read straight afterwards.
CommandResult run(const CommandRegistry& registry, const std::string& name, const json& args) {
  std::optional<CommandResult> answer;
  registry.find(name)->run(args, [&](CommandResult outcome) { answer.emplace(std::move(outcome)); });
  return std::move(*answer);
}

TEST(WindowCommands, AnswerTheFrameAndPassEachButtonToTheWindow) {
  FakeWindowShell shell;
  CommandRegistry registry;
  add_window_commands(registry, shell);
  for (const char* name : {"get_window_frame", "window_control"}) {
    EXPECT_EQ(registry.find(name)->runs_on, RunsOn::event_loop) << name << ": the window is the event loop's";
  }

  // Set after the commands were added, so the answer has to be read from the shell when the
  // command runs. The names before ':' come back as "start", the one after it as "end".
  shell.frame = {.maximized = true, .button_layout = "close,minimize:maximize"};
  auto frame = run(registry, "get_window_frame", json::object());
  ASSERT_TRUE(frame) << frame.error();
  // Compared as text, so the order of the keys counts too.
  EXPECT_EQ(frame.value().dump(), R"({"maximized":true,"start":["close","minimize"],"end":["maximize"]})");

  for (const char* action : {"minimize", "toggle_maximize", "close"}) {
    auto done = run(registry, "window_control", {{"action", action}});
    ASSERT_TRUE(done) << done.error();
    // Success carries a JSON null; the effect itself is seen in shell.actions below.
    EXPECT_EQ(done.value(), nullptr);
  }
  EXPECT_EQ(shell.actions,
            (std::vector<WindowAction>{WindowAction::minimize, WindowAction::toggle_maximize, WindowAction::close}));
}

TEST(WindowCommands, RefuseAnyOtherActionAndDoNothing) {
  FakeWindowShell shell;
  CommandRegistry registry;
  add_window_commands(registry, shell);
  // One shell serves all the refusals, so the check at the end covers each of them. "maximize" is
  // a layout name but no action, and case and a trailing space count: nothing is trimmed here,
  // unlike in the layout text.
  for (const json& args :
       {json::object(), json{{"action", nullptr}}, json{{"action", 1}}, json{{"action", json::array({"close"})}},
        json{{"action", "maximize"}}, json{{"action", "Close"}}, json{{"action", "close "}}, json{{"action", ""}}}) {
    auto refused = run(registry, "window_control", args);
    ASSERT_FALSE(refused) << args;
    EXPECT_TRUE(refused.error().starts_with("invalid args `action` for command `window_control`")) << refused.error();
  }
  EXPECT_EQ(run(registry, "window_control", {{"action", "quit"}}).error(),
            "invalid args `action` for command `window_control`: expected minimize, toggle_maximize or close");
  EXPECT_TRUE(shell.actions.empty());
}

}  // namespace
}  // namespace quorix
