#pragma once

#include "platform/tray_icon.h"

namespace quorix {

// Tray icons as StatusNotifierItems on the session bus, menus over dbusmenu.
// Event loop only: create_icon() is called there, the icon is destroyed
// there, and the handlers run there.
class StatusNotifierTray final : public TrayHost {
 public:
  Result<std::unique_ptr<TrayIcon>> create_icon(const TraySpec& spec, TrayHandlers handlers) override;
};

}  // namespace quorix
