// The page channel's rules and the document's navigation rules, with no
// toolkit: what any backend gets for free.
#include "bridge/page_channel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "document/navigation.h"

namespace quorix {
namespace {

using nlohmann::json;

// A channel with its bridge and hub, all on one thread. Each runner calls its task on the spot, so
// a command has replied by the time `receive()` returns. `channel` refers to the members above it
// and must stay declared last.
struct ChannelFixture {
  CommandRegistry registry;
  EventHub events;
  Bridge bridge{registry,
                {
                    .event_loop = [](std::function<void()> task) { task(); },
                    .config_thread = [](std::function<void()> task) { task(); },
                    .network_thread = [](std::function<void()> task) { task(); },
                    .history_thread = [](std::function<void()> task) { task(); },
                }};
  // The channel asks for this through a callback, so a test moves the page elsewhere simply by
  // assigning to it.
  std::string shown = document_address("index.html");
  std::vector<std::string> sent;
  PageChannel channel{
      "main", bridge, events, {[this] { return shown; }, [this](const std::string& m) { sent.push_back(m); }}};

  ChannelFixture() {
    registry.add("version", command(RunsOn::event_loop,
                                    [](const json&) -> CommandResult { return nlohmann::ordered_json("0.3.0"); }));
  }

  // `std::nullopt` stands for a message that was not text. A channel that never replied shows up
  // as the error "no reply".
  CommandResult call(std::optional<std::string> text) {
    std::optional<CommandResult> outcome;
    channel.receive(text, [&](CommandResult result) { outcome.emplace(std::move(result)); });
    return outcome ? std::move(*outcome) : CommandResult(Error{"no reply"});
  }
  std::string keyed(const std::string& call) { return channel.key() + ":" + call; }
};

constexpr const char* kVersionCall = R"({"cmd":"version","args":{}})";

TEST(PageChannel, AnswersOnlyKeyedCallsFromTheProgramsOwnDocument) {
  ChannelFixture fixture;
  ASSERT_EQ(fixture.channel.key().size(), 32U);
  auto answered = fixture.call(fixture.keyed(kVersionCall));
  ASSERT_TRUE(answered) << answered.error();
  EXPECT_EQ(answered.value(), "0.3.0");

  const std::string other_key(fixture.channel.key().size(), '0');
  // Each entry breaks the `key:call` form somewhere, for instance by leaving out the colon or by
  // cutting the key from 32 characters to 31. The same error is expected for all, so it does not
  // tell which part was wrong.
  for (const std::optional<std::string>& refused : std::initializer_list<std::optional<std::string>>{
           std::nullopt, "", kVersionCall, fixture.channel.key(), fixture.channel.key() + kVersionCall,
           other_key + ":" + kVersionCall, fixture.channel.key().substr(1) + ":" + kVersionCall}) {
    auto outcome = fixture.call(refused);
    ASSERT_FALSE(outcome) << refused.value_or("(not text)");
    EXPECT_EQ(outcome.error(), "the bridge answers only the program's own document");
  }

  for (const char* elsewhere : {"https://example.com/", "about:blank", "quorix://apple/index.html", ""}) {
    fixture.shown = elsewhere;
    EXPECT_FALSE(fixture.call(fixture.keyed(kVersionCall))) << elsewhere;
  }
}

TEST(PageChannel, EventsBeforeTheLoadArriveOnceAfterItAndANewPageStartsAfresh) {
  ChannelFixture fixture;
  fixture.events.listen("tray://ask", 1);
  fixture.events.emit("tray://ask", "first");
  fixture.events.emit("tray://ask", "second");
  EXPECT_TRUE(fixture.sent.empty());
  fixture.channel.page_loaded();
  ASSERT_EQ(fixture.sent.size(), 2U);
  EXPECT_NE(fixture.sent[0].find("first"), std::string::npos);
  EXPECT_NE(fixture.sent[1].find("second"), std::string::npos);
  fixture.channel.page_loaded();  // a second load signal delivers nothing twice
  EXPECT_EQ(fixture.sent.size(), 2U);

  fixture.channel.page_committed();  // a new page: the old page's listener is gone
  fixture.events.emit("tray://ask", "third");
  // "third" was emitted with no listener left, so it is dropped rather than held for this load,
  // and the count stays at 2.
  fixture.channel.page_loaded();
  EXPECT_EQ(fixture.sent.size(), 2U);

  fixture.events.listen("tray://ask", 7);
  fixture.shown = "about:blank";  // loaded, but not our document
  // A listener is registered and the load was signalled, so the shown address alone keeps "fourth"
  // from being sent.
  fixture.events.emit("tray://ask", "fourth");
  EXPECT_EQ(fixture.sent.size(), 2U);
}

struct NavigationCase {
  const char* address;
  NavigationKind kind;
  bool user_gesture;
  bool allow;
  // Compared only with whether `open_outside` holds a value. No case expects this together with
  // `allow`: an address is either loaded here, handed outside, or dropped.
  bool opens_outside;
};

TEST(Navigation, TheMainFrameStaysOnTheDocumentAndFollowedLinksOpenOutside) {
  using enum NavigationKind;
  const NavigationCase cases[] = {
      {"quorix://app/index.html", main_frame, false, true, false},
      {"quorix://app", main_frame, false, true, false},
      {"about:blank", main_frame, false, true, false},
      {"about:srcdoc", main_frame, false, true, false},
      {"quorix://apple/index.html", main_frame, true, false, false},
      {"https://example.com/", main_frame, false, false, false},  // a script's redirect: nowhere
      {"https://example.com/", main_frame, true, false, true},    // a link the user followed
      {"mailto:someone@example.com", main_frame, true, false, true},
      {"file:///etc/passwd", main_frame, true, false, false},
      {"https://example.com/", new_window, false, false, true},
      {"quorix://app/index.html", new_window, true, false, false},  // never a second document view
      {"javascript:alert(1)", new_window, true, false, false},
  };
  for (const auto& each : cases) {
    const auto decision = decide_navigation(each.address, each.kind, each.user_gesture);
    EXPECT_EQ(decision.allow, each.allow) << each.address;
    EXPECT_EQ(decision.open_outside.has_value(), each.opens_outside) << each.address;
  }
  // Gives the document's address when the page has strayed, and nothing when it is already there,
  // so there is no needless reload.
  EXPECT_EQ(address_to_return_to("about:blank", "index.html"), "quorix://app/index.html");
  EXPECT_EQ(address_to_return_to("quorix://app/index.html", "index.html"), std::nullopt);
}

}  // namespace
}  // namespace quorix
