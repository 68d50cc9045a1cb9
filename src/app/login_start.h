#pragma once
// A start at login ("--minimized", as the login item starts the program)
// waits hidden behind the tray icon. The window shows as soon as it is known
// that no tray host shows the icon, or that the one that did has gone, so a
// hidden start never leaves the user without a way back.

#include <functional>
#include <string>
#include <vector>

#include "platform/autostart.h"

namespace quorix {

class LoginStart {
 public:
  explicit LoginStart(std::function<void()> show_window) : show_window_(std::move(show_window)) {}

  // Whether the first start's window waits hidden: its arguments name a login start.
  bool starts_hidden(const std::vector<std::string>& arguments);

  // Whether a tray host shows the icon, each time that is known.
  void on_tray_shown(bool shown);

  // The window was shown by other means; nothing is waiting any more.
  void on_window_shown() { waiting_ = false; }

 private:
  std::function<void()> show_window_;
  bool waiting_ = false;
};

}  // namespace quorix
