#pragma once
// A notification-area icon with a context menu, as the desktop shows it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/icon_pngs.h"
#include "common/result.h"

namespace quorix {

struct TrayMenuEntry {
  std::string id;     // empty for a separator
  std::string label;  // empty for a separator
  bool is_separator() const { return id.empty(); }
};

struct TraySpec {
  std::string id;                   // e.g. "quorix-tray"
  std::string title;                // the application's name
  std::string tooltip;              // shown when the pointer rests on the icon
  std::string icon_name;            // the installed themed icon, e.g. "com.quorixos.desktop"
  IconPngs icon_pngs;               // the same icon as images, for a desktop without the theme's
  std::vector<TrayMenuEntry> menu;  // in display order
};

struct TrayHandlers {
  std::function<void()> activate;                             // the primary (left) click
  std::function<void(const std::string& item_id)> menu_item;  // a menu entry was chosen
  // Whether a tray host shows the icon: called once that is known, and again
  // whenever it changes. May be empty.
  std::function<void(bool shown)> shown_by_host;
  // A token the tray host gives before a click (or a menu entry) so that a
  // window the click brings forward may take the focus: an xdg_activation_v1
  // token on Wayland. As the host gave it, unchecked. May be empty.
  std::function<void(const std::string& token)> activation_token;
};

class TrayIcon {
 public:
  virtual ~TrayIcon() = default;  // the icon disappears with the object, on the event loop
  // With a reason, the icon asks for the user's attention (the tray host
  // shows its attention form) and its tooltip adds the reason; with none, it
  // is as it was made. On the event loop.
  virtual void set_attention(const std::optional<std::string>& /*reason*/) {}
  // Shows the tooltip and the menu labels of `spec` (by entry id) in place
  // of those it was made with, as when the language changes. On the event loop.
  virtual void relabel(const TraySpec& /*spec*/) {}
};

// The desktop's notification area.
class TrayHost {
 public:
  virtual ~TrayHost() = default;
  // Creates the icon on the event loop. Succeeds even when the desktop has no
  // tray host yet: the icon shows as soon as one appears.
  virtual Result<std::unique_ptr<TrayIcon>> create_icon(const TraySpec& spec, TrayHandlers handlers) = 0;
};

}  // namespace quorix
