#pragma once
// The two colour forms the window and its document are drawn in, the
// device's choice between them (the preference `appearance`), and which form
// is shown. Pure rules, the same on every backend; the backend learns the
// desktop's choice and draws the form.

#include <optional>
#include <string_view>

#include "manifest/manifest.h"

namespace quorix {

enum class ColourForm { dark, light };

// The preference `appearance`: "system" (as the desktop), "dark" or "light".
enum class AppearanceChoice { system, dark, light };

inline constexpr AppearanceChoice kDefaultAppearance = AppearanceChoice::system;

std::optional<AppearanceChoice> appearance_choice_named(std::string_view name);
std::string_view name_of(AppearanceChoice choice);

// The form shown: the user's choice, or for "system" the desktop's; dark,
// the design's own form, while the desktop says nothing.
ColourForm form_shown(AppearanceChoice choice, std::optional<ColourForm> desktop);

// The document's page background (the palette's bg0) in `form`: the window
// and the web view paint it until the document's first frame.
constexpr std::string_view background_of(ColourForm form) {
  return form == ColourForm::light ? std::string_view("#F4F6FA") : manifest::kMainWindow.background;
}

}  // namespace quorix
