#pragma once

#include "platform/tray_icon.h"

namespace quorix {

// Tray icons as StatusNotifierItems on the session bus, menus over dbusmenu.
class StatusNotifierTray final : public TrayHost {
 public:
  Result<std::unique_ptr<TrayIcon>> create_icon(const TraySpec& spec, TrayHandlers handlers) override;
};

}  // namespace quorix
