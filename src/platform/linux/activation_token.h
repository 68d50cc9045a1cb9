#pragma once
// The token that lets a window take the focus when it comes forward: an
// xdg_activation_v1 token on Wayland, a startup-notification id on X11. A
// launcher hands one to the start it makes (XDG_ACTIVATION_TOKEN,
// DESKTOP_STARTUP_ID); a second start passes its own on to the running
// instance in the hand-over's platform data ("activation-token",
// "desktop-startup-id"), and a notification service gives one with a click.

#include <optional>
#include <string>
#include <string_view>

namespace quorix {

// Whether `token` can be handed on: not empty, UTF-8 (a GVariant string and a
// Wayland string must be) and short enough for one Wayland message, with room
// to spare (launchers' tokens are a few dozen characters).
bool usable_activation_token(std::string_view token);

// The token a window brought forward on this display uses, of the two a start
// can be given, or "" for none usable. On Wayland the activation token first,
// then the startup id (launchers older than XDG_ACTIVATION_TOKEN put the
// Wayland token there); on X11 the startup id alone: a Wayland token means
// nothing to an X window manager.
std::string activation_token_for(bool wayland, std::optional<std::string_view> activation_token,
                                 std::optional<std::string_view> startup_id);

// XDG_ACTIVATION_TOKEN of this process, removed from its environment: it is
// for this start alone, and a program started from here (a browser for a
// sign-in) must not present itself with it. GTK 3 neither reads nor removes
// it; DESKTOP_STARTUP_ID it does both itself.
std::optional<std::string> take_activation_token_from_environment();

}  // namespace quorix
