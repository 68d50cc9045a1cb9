#include "quickask/quick_ask.h"

#include <gtest/gtest.h>

#include "fake_platform.h"
#include "quickask/shortcut_keys.h"

namespace quorix {
namespace {

using nlohmann::json;

struct ArgumentsCase {
  const char* name;
  std::vector<std::string> arguments;
  // Two levels: std::nullopt means there was no --ask, while an engaged outer value with an empty
  // inner one means --ask came without a question.
  std::optional<std::optional<std::string>> asked;  // none: no ask; else the question
};

class AskArgumentsTest : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(AskArgumentsTest, ReadsTheQuestion) {
  auto read = read_ask_arguments(GetParam().arguments);
  // Compares the outer level first, so both sides are known to be engaged or empty together before
  // the question is looked at.
  ASSERT_EQ(read.has_value(), GetParam().asked.has_value());
  if (read) {
    EXPECT_EQ(read->question, *GetParam().asked);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AskArgumentsTest,
    ::testing::Values(
        ArgumentsCase{"program_name_is_not_an_argument", {"--ask"}, std::nullopt},
        ArgumentsCase{"no_ask", {"quorix-desktop", "--minimized"}, std::nullopt},
        ArgumentsCase{"ask_alone", {"quorix-desktop", "--ask"}, std::optional<std::string>()},
        ArgumentsCase{"blank_question", {"quorix-desktop", "--ask", " ", ""}, std::optional<std::string>()},
        ArgumentsCase{"words_joined", {"q", "--ask", "What happened", "this week?"}, "What happened this week?"},
        ArgumentsCase{"words_after_other_options", {"q", "--minimized", "--ask", "Hi?"}, "Hi?"}),
    [](const auto& info) { return info.param.name; });

struct KeysCase {
  const char* name;
  const char* text;
  const char* written;  // empty: refused
};

class ShortcutKeysTest : public ::testing::TestWithParam<KeysCase> {};

TEST_P(ShortcutKeysTest, ParsesAndWritesOneForm) {
  auto keys = parse_shortcut_keys(GetParam().text);
  if (std::string(GetParam().written).empty()) {
    // The message is only evaluated when the check fails, which is when keys has a value to print.
    EXPECT_FALSE(keys) << shortcut_keys_text(keys.value());
    return;
  }
  ASSERT_TRUE(keys) << keys.error();
  // Accepted text comes back in one fixed form: "super+shift+ctrl+q" becomes "Ctrl+Shift+Super+Q",
  // whatever the order and case typed.
  EXPECT_EQ(shortcut_keys_text(keys.value()), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShortcutKeysTest,
                         ::testing::Values(KeysCase{"shift_alone_is_not_enough", "Shift+A", ""},
                                           KeysCase{"a_key_alone", "Space", ""},
                                           KeysCase{"unknown_modifier", "Hyper+A", ""},
                                           KeysCase{"unknown_key", "Ctrl+Escape", ""}, KeysCase{"f25", "Ctrl+F25", ""},
                                           KeysCase{"f0", "Ctrl+F0", ""},
                                           KeysCase{"default", "Ctrl+Alt+Space", "Ctrl+Alt+Space"},
                                           KeysCase{"any_order_and_case", "super+shift+ctrl+q", "Ctrl+Shift+Super+Q"},
                                           KeysCase{"aliases", "Control+Meta+7", "Ctrl+Super+7"},
                                           KeysCase{"function_key", "Alt+f12", "Alt+F12"}),
                         [](const auto& info) { return info.param.name; });

struct QuickAskFixture : ::testing::Test {
  EventHub events;
  FakeGlobalShortcut shortcut;
  int shown = 0;
  std::vector<json> delivered;
  // Declared after events and shortcut because members are constructed in order and this one is
  // given both.
  QuickAsk quick_ask{events, shortcut, [this] { ++shown; }};
  QuickAskFixture() {
    events.set_delivery([this](const std::string& message) { delivered.push_back(json::parse(message)); });
  }
};

TEST_F(QuickAskFixture, KeepsEveryRequestUntilThePageListensThenSendsThem) {
  quick_ask.on_command_line({"quorix-desktop", "--ask", "First?"});
  quick_ask.on_command_line({"quorix-desktop", "--ask"});
  quick_ask.on_command_line({"quorix-desktop", "--ask", "Latest?"});
  EXPECT_EQ(shown, 3);
  EXPECT_TRUE(delivered.empty());
  EXPECT_EQ(json(quick_ask.take_request().value()), json({{"question", "First?"}}));
  EXPECT_EQ(json(quick_ask.take_request().value()), json({{"question", nullptr}}));
  EXPECT_EQ(json(quick_ask.take_request().value()), json({{"question", "Latest?"}}));
  EXPECT_FALSE(quick_ask.take_request()) << "each taken once";

  events.listen(kAskRequestEvent, 7);
  quick_ask.on_command_line({"quorix-desktop", "--ask"});
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0]["payload"], json({{"question", nullptr}}));
  EXPECT_FALSE(quick_ask.take_request());
  quick_ask.on_command_line({"quorix-desktop"});
  EXPECT_EQ(delivered.size(), 1u) << "a start without --ask asks nothing";
}

TEST_F(QuickAskFixture, KeepsOnlyTheNewestRequestsOfABurstBeforeThePageListens) {
  for (std::size_t i = 0; i < QuickAsk::kMaxKeptRequests + 3; ++i) {
    quick_ask.on_command_line({"quorix-desktop", "--ask", "Q" + std::to_string(i)});
  }
  std::vector<std::string> taken;
  while (auto request = quick_ask.take_request()) taken.push_back((*request)["question"]);
  ASSERT_EQ(taken.size(), QuickAsk::kMaxKeptRequests);
  EXPECT_EQ(taken.front(), "Q3");
  EXPECT_EQ(taken.back(), "Q" + std::to_string(QuickAsk::kMaxKeptRequests + 2));
}

TEST_F(QuickAskFixture, RegistersTheDefaultTheUsersKeysOrNoneAndReportsEachOutcome) {
  events.listen(kQuickAskStatusEvent, 1);
  quick_ask.use_keys(std::nullopt);
  ASSERT_TRUE(shortcut.bound);
  EXPECT_EQ(shortcut_keys_text(*shortcut.bound), "Ctrl+Alt+Space");
  EXPECT_EQ(quick_ask.status()["state"], "grabbed");

  shortcut.activated();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(json(quick_ask.take_request().value()), json({{"question", nullptr}}));

  shortcut.outcome = {ShortcutOutcome::State::taken, {}, "Ctrl+Alt+J is already used by another program"};
  quick_ask.use_keys("alt+ctrl+j");
  EXPECT_EQ(quick_ask.status()["state"], "taken");
  EXPECT_EQ(quick_ask.status()["keys"], "Ctrl+Alt+J");
  EXPECT_EQ(quick_ask.status()["reason"], "Ctrl+Alt+J is already used by another program");

  quick_ask.use_keys("");
  EXPECT_FALSE(shortcut.bound);
  EXPECT_EQ(quick_ask.status()["state"], "off");
  quick_ask.use_keys("Shift+A");
  EXPECT_FALSE(shortcut.bound);
  EXPECT_EQ(quick_ask.status()["state"], "invalid");
  ASSERT_FALSE(delivered.empty());
  EXPECT_EQ(delivered.back()["event"], kQuickAskStatusEvent);
  EXPECT_EQ(delivered.back()["payload"]["state"], "invalid");
}

}  // namespace
}  // namespace quorix
