#include "tray/tray_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorix {

namespace {

// What the shell was asked to do, in order.
struct RecordingTarget {
  std::vector<std::string> calls;
  TrayTarget target() {
    return TrayTarget{
        .show_main_window = [this](bool restore) { calls.push_back(restore ? "show+restore" : "show"); },
        .emit_event_with_null_payload = [this](const std::string& event) { calls.push_back("emit " + event); },
        .quit = [this] { calls.push_back("quit"); },
    };
  }
};

// The icon that create_tray builds, caught instead of put on a desktop.
TraySpec last_spec;
TrayHandlers last_handlers;

}  // namespace

Result<std::unique_ptr<TrayIcon>> create_tray_icon(const TraySpec& spec, TrayHandlers handlers) {
  last_spec = spec;
  last_handlers = std::move(handlers);
  return std::make_unique<TrayIcon>();
}

namespace {

TEST(TrayMenu, EachEntryDoesItsEffectInOrder) {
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

TEST(TrayMenu, ClickOnTheIconShowsWithoutRestoring) {
  RecordingTarget recorder;
  auto target = recorder.target();
  on_tray_activate(target);
  EXPECT_EQ(recorder.calls, std::vector<std::string>{"show"});
}

TEST(TrayMenu, EveryEntryOfTheMenuHasAnEffect) {
  for (const auto& entry : quorix_tray_spec().menu) {
    if (entry.is_separator()) continue;
    RecordingTarget recorder;
    auto target = recorder.target();
    on_tray_menu_item(entry.id, target);
    EXPECT_FALSE(recorder.calls.empty()) << entry.label;
  }
}

TEST(TrayMenu, CreateTrayWiresTheIconToTheTarget) {
  RecordingTarget recorder;
  auto icon = create_tray(recorder.target());
  ASSERT_TRUE(icon.ok());
  EXPECT_EQ(last_spec.id, "quorix-tray");
  EXPECT_FALSE(last_spec.icon_png.empty());

  last_handlers.activate();
  last_handlers.menu_item("briefing");
  last_handlers.menu_item("quit");
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"show", "show+restore", "emit tray://briefing", "quit"}));
  last_handlers = {};
}

}  // namespace
}  // namespace quorix
