/*
 * Drives the tray's menu and click handling with a recorder in place of the application and a fake
 * host in place of the desktop shell. RecordingTarget hands out callbacks that write down their
 * calls, so a test compares one list and thereby checks both the effects and their order. The
 * first tests call the handling functions directly; the later ones go through create_tray and use
 * the handlers it leaves in the fake host.
 */
#include "tray/tray_menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fake_platform.h"

namespace quorix {

namespace {

// What the shell was asked to do, in order.
struct RecordingTarget {
  std::vector<std::string> calls;
  bool briefing_waiting = false;
  // The callbacks capture this, so the recorder has to stay in place and outlive the target made
  // from it. briefing_waiting is read at the time of the call, so a test may change the field
  // after the target was handed over.
  TrayTarget target() {
    return TrayTarget{
        .show_main_window = [this](bool restore) { calls.push_back(restore ? "show+restore" : "show"); },
        .emit_event_with_null_payload = [this](const std::string& event) { calls.push_back("emit " + event); },
        .quit = [this] { calls.push_back("quit"); },
        .shown_by_host = nullptr,
        .briefing_waiting = [this] { return briefing_waiting; },
        .open_briefing = [this] { calls.push_back("open briefing"); },
        .use_activation_token = [this](const std::string& token) { calls.push_back("token " + token); },
    };
  }
};

const unsigned char kIcon[] = {0x89, 'P', 'N', 'G'};

TEST(TrayMenu, EachEntryDoesItsEffectInOrder) {
  // Ids match as whole text: an empty id, a label or an event name does nothing. Where an entry
  // both shows the window and emits an event, the show comes first.
  const struct {
    std::string id;
    std::vector<std::string> calls;
  } cases[] = {
      {"open", {"show+restore"}},
      {"ask", {"show+restore", "emit tray://ask"}},
      {"briefing", {"show+restore", "emit tray://briefing"}},
      {"sync", {"emit tray://sync"}},
      {"quit", {"quit"}},
      {"", {}},
      {"Open Quorix", {}},
      {"tray://ask", {}},
  };
  for (const auto& c : cases) {
    RecordingTarget recorder;
    auto target = recorder.target();
    on_tray_menu_item(c.id, target);
    EXPECT_EQ(recorder.calls, c.calls) << "entry '" << c.id << "'";
  }
}

TEST(TrayMenu, ClickOnTheIconShowsWithoutRestoringOrOpensAWaitingBriefing) {
  for (const bool waiting : {false, true}) {
    RecordingTarget recorder;
    recorder.briefing_waiting = waiting;
    auto target = recorder.target();
    on_tray_activate(target);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{waiting ? "open briefing" : "show"});
  }
}

TEST(TrayMenu, EveryEntryOfTheMenuHasAnEffect) {
  // The loop's reference to the member keeps the returned spec alive until the loop ends.
  for (const auto& entry : quorix_tray_spec({kIcon}).menu) {
    if (entry.is_separator()) continue;
    RecordingTarget recorder;
    auto target = recorder.target();
    on_tray_menu_item(entry.id, target);
    EXPECT_FALSE(recorder.calls.empty()) << entry.label;
  }
}

TEST(TrayMenu, CreateTrayWiresTheIconToTheTarget) {
  RecordingTarget recorder;
  FakeTrayHost host;
  auto icon = create_tray(host, {kIcon}, recorder.target());
  ASSERT_TRUE(icon.ok());
  ASSERT_TRUE(host.spec);
  EXPECT_EQ(host.spec->id, "quorix-tray");
  EXPECT_EQ(host.spec->icon_name, "com.quorixos.desktop");
  ASSERT_EQ(host.spec->icon_pngs.size(), 1u);
  EXPECT_EQ(host.spec->icon_pngs[0].size(), sizeof kIcon);

  host.handlers.activate();
  host.handlers.menu_item("briefing");
  host.handlers.menu_item("quit");
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"show", "show+restore", "emit tray://briefing", "quit"}));
}

TEST(TrayMenu, TheHostsTokenGoesToTheShowItsClickMakesAndNoFurther) {
  // The host gives a token, then the click; a later "Open Quorix" comes
  // without one, and must not get the first click's.
  const struct {
    std::string what;
    bool briefing_waiting;
    std::function<void(TrayHandlers&)> click;
    std::vector<std::string> calls;
  } cases[] = {
      {"the icon", false, [](TrayHandlers& h) { h.activate(); }, {"token t1", "show"}},
      {"the icon, a briefing waiting", true, [](TrayHandlers& h) { h.activate(); }, {"token t1", "open briefing"}},
      {"Open Quorix", false, [](TrayHandlers& h) { h.menu_item("open"); }, {"token t1", "show+restore"}},
      {"Ask Quorix",
       false,
       [](TrayHandlers& h) { h.menu_item("ask"); },
       {"token t1", "show+restore", "emit tray://ask"}},
      {"View Morning Briefing",
       false,
       [](TrayHandlers& h) { h.menu_item("briefing"); },
       {"token t1", "show+restore", "emit tray://briefing"}},
      {"Sync Now, which shows nothing", false, [](TrayHandlers& h) { h.menu_item("sync"); }, {"emit tray://sync"}},
      {"an entry not in the menu", false, [](TrayHandlers& h) { h.menu_item("tray://open"); }, {}},
  };
  for (const auto& c : cases) {
    RecordingTarget recorder;
    recorder.briefing_waiting = c.briefing_waiting;
    FakeTrayHost host;
    // The returned icon is a temporary that goes away at the end of this statement; the clicks
    // below need only the handlers kept in the host.
    ASSERT_TRUE(create_tray(host, {kIcon}, recorder.target()).ok());
    host.handlers.activation_token("t1");
    c.click(host.handlers);
    recorder.briefing_waiting = false;
    host.handlers.menu_item("open");
    auto expected = c.calls;
    expected.emplace_back("show+restore");
    EXPECT_EQ(recorder.calls, expected) << c.what;
  }
}

}  // namespace
}  // namespace quorix
