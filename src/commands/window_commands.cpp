/*
 * Lets the page read its window's state and act on it through the shell. Each command runs on the
 * event loop, calls the shell there and answers directly, with null where there is nothing to
 * report. The frame record is built by a function of its own, apart from the command, so other
 * senders can give the page the same shape.
 */
#include "commands/window_commands.h"

#include <array>
#include <utility>

#include "commands/caption_layout.h"

namespace quorix {
namespace {

constexpr std::string_view kGetWindowFrame = "get_window_frame";
constexpr std::string_view kWindowControl = "window_control";

constexpr std::array<std::pair<std::string_view, WindowAction>, 3> kActions{{
    {"minimize", WindowAction::minimize},
    {"toggle_maximize", WindowAction::toggle_maximize},
    {"close", WindowAction::close},
}};

// Starts from an explicit array so that a side without buttons is written as [] and not as null,
// which a default-built value would be.
nlohmann::ordered_json names_of(const std::vector<CaptionButton>& buttons) {
  auto names = nlohmann::ordered_json::array();
  for (auto button : buttons) names.push_back(caption_button_name(button));
  return names;
}

// The match is exact: "close" gives WindowAction::close, while "Close" is refused. So is
// "maximize", the button's name in the frame record, because its action is called
// "toggle_maximize". The error text lists the words of kActions by hand and has to change with
// that table.
Result<WindowAction> action_argument(const nlohmann::json& args) {
  auto named = text_argument(args, "action", kWindowControl);
  if (!named) return Error{named.error()};
  for (const auto& [name, action] : kActions) {
    if (named.value() == name) return action;
  }
  return argument_error("action", kWindowControl, "expected minimize, toggle_maximize or close");
}

}  // namespace

nlohmann::ordered_json window_frame_record(const WindowFrameState& frame) {
  const CaptionLayout layout = read_caption_layout(frame.button_layout);
  return {{"maximized", frame.maximized}, {"start", names_of(layout.start)}, {"end", names_of(layout.end)}};
}

void add_window_commands(CommandRegistry& registry, Shell& shell) {
  // The window is the event loop's, like every toolkit object.
  registry.add(std::string(kGetWindowFrame), command(RunsOn::event_loop, [&shell](const nlohmann::json&) {
                 return CommandResult(window_frame_record(shell.window_frame()));
               }));
  registry.add(std::string(kWindowControl),
               command(RunsOn::event_loop, [&shell](const nlohmann::json& args) -> CommandResult {
                 auto action = action_argument(args);
                 // A missing or unknown action returns here, before the shell is asked for
                 // anything.
                 if (!action) return Error{action.error()};
                 shell.control_window(action.value());
                 return nlohmann::ordered_json(nullptr);
               }));
  // The page says when its view is worth a start picture, and when its own
  // first view is up.
  registry.add("keep_start_picture", command(RunsOn::event_loop, [&shell](const nlohmann::json&) {
                 shell.keep_start_picture();
                 return CommandResult(nlohmann::ordered_json(nullptr));
               }));
  registry.add("end_start_picture", command(RunsOn::event_loop, [&shell](const nlohmann::json&) {
                 shell.end_start_picture();
                 return CommandResult(nlohmann::ordered_json(nullptr));
               }));
  registry.add("forget_start_picture", command(RunsOn::event_loop, [&shell](const nlohmann::json&) {
                 shell.forget_start_picture();
                 return CommandResult(nlohmann::ordered_json(nullptr));
               }));
}

}  // namespace quorix
