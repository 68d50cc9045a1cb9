/*
 * A hidden start sets waiting_; the first report of no tray host then shows the window.
 */
#include "app/login_start.h"

#include <algorithm>

namespace quorix {

bool LoginStart::starts_hidden(const std::vector<std::string>& arguments) {
  waiting_ =
      arguments.size() > 1 && std::find(arguments.begin() + 1, arguments.end(), kLoginStartArgument) != arguments.end();
  return waiting_;
}

void LoginStart::on_tray_shown(bool shown) {
  if (!waiting_ || shown) return;
  // Cleared first, so a repeated report does nothing.
  waiting_ = false;
  show_window_();
}

}  // namespace quorix
