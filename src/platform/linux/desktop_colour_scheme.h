#pragma once
// What the desktop's own settings say of light and dark, read without a
// window: pure rules, apart from where they are read.

#include <gio/gio.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "window/colour_form.h"

namespace quorix {

// The Settings portal's org.freedesktop.appearance color-scheme: 0 no
// preference, 1 dark, 2 light.
inline constexpr std::uint32_t kPortalPrefersDark = 1;
inline constexpr std::uint32_t kPortalPrefersLight = 2;

// What the desktop says, where it says anything.
struct DesktopColourSignals {
  std::optional<std::uint32_t> portal_scheme;  // none: no portal, or it does not know the key
  bool gtk_prefers_dark = false;               // gtk-application-prefer-dark-theme
  std::string_view gtk_theme_name;             // gtk-theme-name
  std::string_view gtk_theme_variable;         // GTK_THEME, which overrides the theme ("Adwaita:dark")
};

// The portal's dark or light, where it says one; otherwise GTK's: a dark
// preference or a theme named dark ("Adwaita-dark", "Yaru-Dark",
// "Adwaita:dark") is dark, any other theme light.
ColourForm desktop_colour_form(const DesktopColourSignals& signals);

// Whether GTK, and WebKitGTK with it, takes a theme of this name for a dark one.
bool names_a_dark_theme(std::string_view theme);

// The color-scheme in a portal answer: ReadOne's (v) holds it, Read's older
// form wraps it once more; anything else is nothing.
std::optional<std::uint32_t> colour_scheme_in(GVariant* answer);

}  // namespace quorix
