#include "window/colour_form.h"

namespace quorix {

std::optional<AppearanceChoice> appearance_choice_named(std::string_view name) {
  if (name == "system") return AppearanceChoice::system;
  if (name == "dark") return AppearanceChoice::dark;
  if (name == "light") return AppearanceChoice::light;
  return std::nullopt;
}

std::string_view name_of(AppearanceChoice choice) {
  switch (choice) {
    case AppearanceChoice::dark: return "dark";
    case AppearanceChoice::light: return "light";
    default: return "system";
  }
}

ColourForm form_shown(AppearanceChoice choice, std::optional<ColourForm> desktop) {
  switch (choice) {
    case AppearanceChoice::dark: return ColourForm::dark;
    case AppearanceChoice::light: return ColourForm::light;
    default: return desktop.value_or(ColourForm::dark);
  }
}

}  // namespace quorix
