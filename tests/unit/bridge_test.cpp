/*
 * Sends JSON messages through a Bridge and checks who may call what, where a command runs and what
 * comes back. The fixture's runners carry out each task at once, so the answer is there when
 * handle returns and no test has to wait. Commands come from the registry, the folder picker and
 * opener behind them are fakes, and what the event hub sends is gathered in `delivered`.
 */
#include "bridge/bridge.h"

#include <gtest/gtest.h>

#include <optional>

#include "bridge/access_check.h"
#include "bridge/bridge_message.h"
#include "bridge/event_hub.h"
#include "commands/facility_commands.h"
#include "fake_platform.h"

namespace quorix {
namespace {

using nlohmann::json;

// A bridge whose runners run tasks at once and count them, with a command
// of each kind and the program's real facility commands on fake ports.
struct BridgeFixture {
  CommandRegistry registry;
  EventHub events;
  FakeFolderPicker picker;
  FakeOpener opener;
  std::vector<std::string> delivered;
  // Filled by the config, network and history runners just before the task runs. The event loop's
  // runner adds nothing, so its commands leave no entry.
  std::vector<std::string> ran_on;
  // Has to come after `registry`, from which it is built, as members are built in the order they
  // are declared.
  Bridge bridge{registry,
                {
                    .event_loop = [](std::function<void()> task) { task(); },
                    .config_thread = [this](std::function<void()> task) { ran_on.push_back("config"), task(); },
                    .network_thread = [this](std::function<void()> task) { ran_on.push_back("network"), task(); },
                    .history_thread = [this](std::function<void()> task) { ran_on.push_back("history"), task(); },
                }};

  // The commands are added once the bridge exists and are still found, so the registry may grow
  // after the bridge is built.
  BridgeFixture() {
    registry.add("echo", command(RunsOn::network_thread,
                                 [](const json& args) -> CommandResult { return nlohmann::ordered_json(args); }));
    registry.add("store", command(RunsOn::config_thread,
                                  [](const json&) -> CommandResult { return nlohmann::ordered_json(nullptr); }));
    registry.add("version", command(RunsOn::event_loop,
                                    [](const json&) -> CommandResult { return nlohmann::ordered_json("0.3.0"); }));
    add_facility_commands(registry, events, picker, opener);
    events.set_delivery([this](const std::string& message) { delivered.push_back(message); });
  }

  CommandResult call(std::string_view message, std::string_view window = "main") {
    std::optional<CommandResult> outcome;
    int replies = 0;
    bridge.handle(window, message, [&](CommandResult result) {
      ++replies;
      outcome.emplace(std::move(result));
    });
    // The rule for each message, good or broken, is exactly one reply: none would leave a page
    // waiting, and two would answer the same call again.
    EXPECT_EQ(replies, 1) << message;
    return outcome ? std::move(*outcome) : CommandResult(Error{"no reply"});
  }
};

struct AccessCase {
  std::string name;
  std::string window;
  bool allowed;
};

TEST(AccessCheck, GrantsExactlyTheFourCommandsToMain) {
  BridgeFixture f;
  // An ordinary command without the "plugin:" prefix. The table shows it open to both windows,
  // while the four granted plugin commands are open to main alone.
  f.registry.add("save_config", command(RunsOn::config_thread,
                                        [](const json&) -> CommandResult { return nlohmann::ordered_json(nullptr); }));
  for (const auto& c : std::vector<AccessCase>{
           {"plugin:event|listen", "main", true},
           {"plugin:event|unlisten", "main", true},
           {"plugin:dialog|open", "main", true},
           {"plugin:shell|open", "main", true},
           {"plugin:event|emit", "main", false},
           {"plugin:store|get", "main", false},
           {"plugin:store|set", "main", false},
           {"plugin:fs|read_file", "main", false},
           {"plugin:notification|notify", "main", false},
           {"plugin:autostart|enable", "main", false},
           {"plugin:dialog|message", "main", false},
           {"plugin:shell|execute", "main", false},
           {"plugin:window|close", "main", false},
           {"plugin:event|listen", "other", false},
           {"save_config", "main", true},
           {"save_config", "other", true},
           {"no_such_command", "main", true},
       }) {
    // An unknown name without the prefix passes this check, so that the bridge can answer that the
    // command was not found instead of refusing access.
    EXPECT_EQ(is_call_allowed(c.name, f.registry.find(c.name), c.window), c.allowed) << c.name << " from " << c.window;
  }
}

TEST(Bridge, RunsCommandsWhereTheyBelong) {
  BridgeFixture f;
  auto echoed = f.call(R"({"cmd":"echo","args":{"a":[1,2]}})");
  ASSERT_TRUE(echoed) << echoed.error();
  EXPECT_EQ(json(echoed.value()), json({{"a", {1, 2}}}));
  ASSERT_TRUE(f.call(R"({"cmd":"store"})"));
  auto version = f.call(R"({"cmd":"version"})");
  ASSERT_TRUE(version);
  EXPECT_EQ(version.value(), "0.3.0");
  EXPECT_EQ(f.ran_on, (std::vector<std::string>{"network", "config"})) << "event-loop commands run in place";
}

TEST(Bridge, RefusesWhatIsNotGrantedAndNamesWhatIsUnknown) {
  BridgeFixture f;
  EXPECT_TRUE(f.call(R"({"cmd":"plugin:dialog|open","args":{}})"));
  EXPECT_TRUE(f.call(R"({"cmd":"plugin:shell|open","args":{"path":"https://example.com"}})"));
  for (const char* refused : {"plugin:event|emit", "plugin:store|get", "plugin:fs|read_file"}) {
    // The message is well formed and comes from main, so the refusal can only be about the
    // command's name.
    auto outcome = f.call(json{{"cmd", refused}, {"args", json::object()}}.dump());
    ASSERT_FALSE(outcome) << refused;
    EXPECT_EQ(outcome.error(), access_error(refused, "main"));
  }
  auto other_window = f.call(R"({"cmd":"plugin:dialog|open"})", "settings");
  ASSERT_FALSE(other_window);
  EXPECT_EQ(other_window.error(), access_error("plugin:dialog|open", "settings"));
  auto unknown = f.call(R"({"cmd":"format_disk"})");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error(), "command format_disk not found");
}

TEST(Bridge, AnswersMalformedMessagesWithAnError) {
  BridgeFixture f;
  // The filler alone is as long as a whole message may be, so the JSON around it takes the message
  // over the limit.
  const std::string huge = R"({"cmd":"echo","args":{"x":")" + std::string(kMaxBridgeMessageBytes, 'a') + R"("}})";
  for (const std::string& message : std::vector<std::string>{
           "", "not json", "[1,2]", "42", "null", R"({"args":{}})", R"({"cmd":""})", R"({"cmd":7})",
           R"({"cmd":"echo","args":[1]})", R"({"cmd":"echo","args":"x"})", R"({"cmd":"echo",)", huge}) {
    auto outcome = f.call(message);
    // Only the first 60 characters go into a failure's text, as one of the messages is huge.
    EXPECT_FALSE(outcome) << message.substr(0, 60);
  }
  // Absent arguments count as an empty object, unlike the list and the string above, which are
  // refused.
  auto no_args = f.call(R"({"cmd":"echo"})");
  ASSERT_TRUE(no_args);
  EXPECT_EQ(json(no_args.value()), json::object());
}

TEST(BridgeReply, CarriesTheValueOrTheErrorText) {
  EXPECT_EQ(bridge_reply_text(CommandResult(nlohmann::ordered_json{{"k", nullptr}})),
            R"({"ok":true,"value":{"k":null}})");
  EXPECT_EQ(bridge_reply_text(CommandResult(Error{"invalid args `config` for command `save_config`: x"})),
            R"({"ok":false,"error":"invalid args `config` for command `save_config`: x"})");
}

TEST(EventHub, DeliversOneMessageToEveryListenerOfTheEvent) {
  BridgeFixture f;
  ASSERT_TRUE(f.call(R"({"cmd":"plugin:event|listen","args":{"event":"tray://ask","handler":1}})"));
  ASSERT_TRUE(f.call(R"({"cmd":"plugin:event|listen","args":{"event":"tray://ask","handler":2}})"));
  ASSERT_TRUE(f.call(R"({"cmd":"plugin:event|listen","args":{"event":"tray://sync","handler":3}})"));
  f.events.emit("tray://ask", nullptr);
  f.events.emit("tray://briefing", nullptr);
  ASSERT_EQ(f.delivered.size(), 1u);
  EXPECT_EQ(json::parse(f.delivered[0]), json::parse(R"({"event":"tray://ask","payload":null,"handlers":[1,2]})"));

  // `eventId` is the number given as `handler` when listening began. Taking out 1 leaves [2] for
  // the next message.
  ASSERT_TRUE(f.call(R"({"cmd":"plugin:event|unlisten","args":{"event":"tray://ask","eventId":1}})"));
  f.events.emit("tray://ask", {{"n", 1}});
  EXPECT_EQ(json::parse(f.delivered.back()), json::parse(R"({"event":"tray://ask","payload":{"n":1},"handlers":[2]})"));

  f.events.forget_page();
  f.events.emit("tray://sync", nullptr);
  EXPECT_EQ(f.delivered.size(), 2u) << "a new page has no listeners";
}

TEST(EventHub, ChecksItsArguments) {
  BridgeFixture f;
  for (const char* args : {R"({"handler":1})", R"({"event":"tray://ask"})", R"({"event":"tray://ask","handler":"1"})",
                           R"({"event":"","handler":1})", R"({"event":"a b","handler":1})"}) {
    auto outcome = f.call(std::string(R"({"cmd":"plugin:event|listen","args":)") + args + "}");
    ASSERT_FALSE(outcome) << args;
    // The start of the message is compared, as the argument it names differs: an event that is
    // missing, empty or has a space in it, or a handler that is missing or is text.
    EXPECT_EQ(outcome.error().rfind("invalid args `", 0), 0u) << outcome.error();
  }
}

TEST(FacilityCommands, TheFolderPickerAnswersNullOnePathOrAList) {
  const struct {
    const char* args;
    std::vector<std::string> chosen;
    json expected;
  } cases[] = {
      {R"({"options":{"directory":true}})", {}, nullptr},
      {R"({"options":{"directory":true}})", {"/home/u/docs", "/x"}, "/home/u/docs"},
      {R"({"options":{"directory":true,"multiple":true}})", {"/a", "/b"}, json::array({"/a", "/b"})},
      {R"({})", {"/a"}, "/a"},
  };
  // Each case gets a new fixture, so neither the picker's answer nor its list of shown dialogs
  // carries over. No choice gives null; two choices give the first path without `multiple`, and
  // the whole list with it.
  for (const auto& c : cases) {
    BridgeFixture f;
    f.picker.answer = c.chosen;
    auto outcome = f.call(std::string(R"({"cmd":"plugin:dialog|open","args":)") + c.args + "}");
    ASSERT_TRUE(outcome) << c.args;
    EXPECT_EQ(json(outcome.value()), c.expected) << c.args;
  }
  BridgeFixture f;
  ASSERT_TRUE(f.call(R"({"cmd":"plugin:dialog|open","args":{"options":{"multiple":false,"title":"Pick"}}})"));
  EXPECT_EQ(f.picker.shown.back().title, "Pick");
  EXPECT_TRUE(f.picker.shown.back().directory) << "folders unless told otherwise";
  // An option of the wrong type is an error and is not read as false.
  EXPECT_FALSE(f.call(R"({"cmd":"plugin:dialog|open","args":{"options":{"multiple":"yes"}}})"));
}

TEST(FacilityCommands, ShellOpenHandsOnlyLinksToTheSystem) {
  BridgeFixture f;
  ASSERT_TRUE(f.call(R"({"cmd":"plugin:shell|open","args":{"path":"mailto:team@example.com"}})"));
  auto refused = f.call(R"({"cmd":"plugin:shell|open","args":{"path":"file:///etc/passwd"}})");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "only http, https, mailto and tel addresses can be opened");
  // From here the system's opener fails, and its own text has to reach the page unchanged.
  f.opener.failure = "no handler for mailto";
  auto failed = f.call(R"({"cmd":"plugin:shell|open","args":{"path":"mailto:x@example.com"}})");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "no handler for mailto");
  // The file address was turned down before it reached the opener, and the failed one is not
  // recorded, so the first address stands alone.
  EXPECT_EQ(f.opener.opened, std::vector<std::string>{"mailto:team@example.com"});
}

}  // namespace
}  // namespace quorix
