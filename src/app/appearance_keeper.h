#pragma once
// Keeps the window in the form the device's choice (the preference
// `appearance`) and the desktop call for, as either changes. Event loop
// only; built before the shell runs, so the first frame has its form.

#include <optional>

#include "platform/appearance.h"

namespace quorix {

class AppearanceKeeper {
 public:
  AppearanceKeeper(DesktopAppearance& desktop, AppearanceChoice kept);
  AppearanceKeeper(const AppearanceKeeper&) = delete;
  AppearanceKeeper& operator=(const AppearanceKeeper&) = delete;

  // The user's choice, once it is kept.
  void choose(AppearanceChoice choice);

  // The form the window shows now; none before the first is known.
  std::optional<ColourForm> shown() const { return shown_; }

 private:
  void show();

  DesktopAppearance& desktop_;
  AppearanceChoice choice_;
  std::optional<ColourForm> desktop_form_;
  std::optional<ColourForm> shown_;
};

}  // namespace quorix
