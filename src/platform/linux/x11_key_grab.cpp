#include "platform/linux/x11_key_grab.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

#include <array>

namespace quorix {
namespace {

// Caps Lock and Num Lock (Mod2 on every common layout) must not stop the keys.
constexpr std::array<unsigned, 4> kIgnoredLocks = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

// Mod1 as Alt and Mod4 as Super follow the usual X modifier mapping.
unsigned x11_modifiers(const ShortcutKeys& keys) {
  return (keys.ctrl ? ControlMask : 0U) | (keys.alt ? Mod1Mask : 0U) | (keys.shift ? ShiftMask : 0U) |
         (keys.super ? Mod4Mask : 0U);
}

}  // namespace

bool is_x11_display(GdkDisplay* display) { return display && GDK_IS_X11_DISPLAY(display); }

X11KeyGrab::~X11KeyGrab() { release(); }

ShortcutOutcome X11KeyGrab::grab(const ShortcutKeys& keys, std::function<void()> activated) {
  // The old shortcut goes first, so a failed grab leaves the object holding none.
  release();
  Display* x = GDK_DISPLAY_XDISPLAY(display_);
  const KeySym keysym = XStringToKeysym(keys.key.c_str());
  // No real key has code 0, which lets 0 mean both "no such key" here and "nothing grabbed" in
  // keycode_.
  const KeyCode keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(x, keysym);
  if (keycode == 0) {
    return {ShortcutOutcome::State::taken, {}, "the keyboard has no " + shortcut_keys_text(keys) + " key"};
  }
  const Window root = DefaultRootWindow(x);
  const unsigned modifiers = x11_modifiers(keys);
  // The server answers a grab that another client holds with BadAccess, later:
  // the trap collects it once the requests have been answered.
  gdk_x11_display_error_trap_push(display_);
  // X matches modifiers exactly, so each lock state needs its own grab. Ctrl+Shift is 4 + 1 = 5,
  // which gives grabs for 5, 7, 21 and 23.
  for (unsigned locks : kIgnoredLocks)
    XGrabKey(x, keycode, modifiers | locks, root, False, GrabModeAsync, GrabModeAsync);
  XSync(x, False);
  const int error = gdk_x11_display_error_trap_pop(display_);
  // Some of the four grabs may have succeeded before one failed; all are given back so that no
  // half-held shortcut swallows keys.
  if (error != 0) {
    gdk_x11_display_error_trap_push(display_);
    for (unsigned locks : kIgnoredLocks) XUngrabKey(x, keycode, modifiers | locks, root);
    XSync(x, False);
    gdk_x11_display_error_trap_pop_ignored(display_);
    return {ShortcutOutcome::State::taken,
            {},
            error == BadAccess
                ? shortcut_keys_text(keys) + " is already used by another program"
                : "the display refused " + shortcut_keys_text(keys) + " (X error " + std::to_string(error) + ")"};
  }
  keycode_ = keycode;
  modifiers_ = modifiers;
  activated_ = std::move(activated);
  // The filter holds a bare pointer to this object, so it must be removed before the object dies.
  gdk_window_add_filter(gdk_screen_get_root_window(gdk_display_get_default_screen(display_)),
                        reinterpret_cast<GdkFilterFunc>(on_event), this);
  return {ShortcutOutcome::State::grabbed, shortcut_keys_text(keys), {}};
}

// Does nothing when no key is held, so it can be called repeatedly.
void X11KeyGrab::release() {
  if (keycode_ == 0) return;
  // GDK finds the filter by function and data together; both must match those given in grab().
  gdk_window_remove_filter(gdk_screen_get_root_window(gdk_display_get_default_screen(display_)),
                           reinterpret_cast<GdkFilterFunc>(on_event), this);
  Display* x = GDK_DISPLAY_XDISPLAY(display_);
  gdk_x11_display_error_trap_push(display_);
  for (unsigned locks : kIgnoredLocks) XUngrabKey(x, keycode_, modifiers_ | locks, DefaultRootWindow(x));
  XFlush(x);
  gdk_x11_display_error_trap_pop_ignored(display_);
  keycode_ = 0;
  activated_ = nullptr;
}

// Sees the raw X events of the root window and passes on all but the grabbed combination.
GdkFilterReturn X11KeyGrab::on_event(GdkXEvent* xevent, GdkEvent*, X11KeyGrab* self) {
  const auto* event = static_cast<const XEvent*>(xevent);
  if (event->type != KeyPress || static_cast<int>(event->xkey.keycode) != self->keycode_) return GDK_FILTER_CONTINUE;
  // Lock bits are cleared before comparing: Ctrl+Shift with Num Lock on arrives as 21 and becomes
  // 5.
  if ((event->xkey.state & ~(LockMask | Mod2Mask)) != self->modifiers_) return GDK_FILTER_CONTINUE;
  if (self->activated_) self->activated_();
  return GDK_FILTER_REMOVE;
}

}  // namespace quorix
