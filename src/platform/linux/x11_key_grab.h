#pragma once

#include <gdk/gdk.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/global_shortcut.h"

namespace quorix {

// The keys grabbed on the root window of an X11 display, with every
// combination of Caps Lock and Num Lock, so they fire whatever those are.
// Event loop only: the presses come through a GDK event filter, there.
class X11KeyGrab {
 public:
  explicit X11KeyGrab(GdkDisplay* display) : display_(display) {}
  ~X11KeyGrab();
  X11KeyGrab(const X11KeyGrab&) = delete;
  X11KeyGrab& operator=(const X11KeyGrab&) = delete;

  // The outcome at once: grabbed, or taken when another client holds a
  // combination (the server answers BadAccess).
  ShortcutOutcome grab(const ShortcutKeys& keys, std::function<void()> activated);
  void release();

 private:
  static GdkFilterReturn on_event(GdkXEvent* xevent, GdkEvent*, X11KeyGrab* self);

  GdkDisplay* display_;
  int keycode_ = 0;
  unsigned modifiers_ = 0;
  std::function<void()> activated_;
};

// Whether `display` is an X11 display.
bool is_x11_display(GdkDisplay* display);

}  // namespace quorix
