#pragma once
// The page's door to its own window, for the caption buttons it draws in
// place of the system frame's:
//   get_window_frame  {"maximized": bool, "start": [...], "end": [...]}: the
//                     window's state and the desktop's caption buttons on each
//                     side ("minimize", "maximize", "close"), in order
//   window_control    {"action": "minimize" | "toggle_maximize" | "close"};
//                     close is the system close command: the program ends
//   keep_start_picture  null: the view now showing is the next start's first
//                     frame (see window/start_picture.h)
//   end_start_picture null: the page's own first view is up; a start picture
//                     standing in for it goes
//   forget_start_picture null: the kept picture shows a workspace that is
//                     gone (a reset); it goes from the screen and the disk
// The same record goes to the page as kWindowFrameEvent on every change.

#include <nlohmann/json.hpp>

#include <string_view>

#include "bridge/command_registry.h"
#include "platform/shell.h"

namespace quorix {

inline constexpr std::string_view kWindowFrameEvent = "window://frame";

// The record get_window_frame answers and kWindowFrameEvent carries.
nlohmann::ordered_json window_frame_record(const WindowFrameState& frame);

// The shell must outlive the registry's use.
void add_window_commands(CommandRegistry& registry, Shell& shell);

}  // namespace quorix
