/*
 * Checks how a light or dark form is chosen from the portal's value, GTK's dark preference, the
 * theme name and a theme variable, and how the portal's number is read out of a GVariant.
 */
#include "platform/linux/desktop_colour_scheme.h"

#include <gtest/gtest.h>

namespace quorix {
namespace {

using enum ColourForm;

TEST(DesktopColourScheme, ThePortalsChoiceElseGtksTheme) {
  struct Case {
    std::optional<std::uint32_t> portal;
    bool prefers_dark;
    std::string_view theme, variable;
    ColourForm form;
  };
  // A theme counts as dark by its ending, whatever the case: Yaru-Dark is dark, while Darkwater
  // and a bare -dark with no name before it are light. A variable of Adwaita:dark makes a plain
  // Adwaita dark.
  for (const auto& c : std::vector<Case>{
           {kPortalPrefersLight, true, "Adwaita-dark", "", light},  // the portal speaks for the desktop
           {kPortalPrefersDark, false, "Adwaita", "", dark},
           {0, false, "Adwaita", "", light},  // no preference: the theme decides
           {0, false, "Yaru-Dark", "", dark},
           {std::nullopt, true, "Adwaita", "", dark},
           {std::nullopt, false, "Adwaita:dark", "", dark},
           {std::nullopt, false, "Adwaita", "Adwaita:dark", dark},
           {std::nullopt, false, "Darkwater", "", light},
           {std::nullopt, false, "-dark", "", light},
           {7, false, "Adwaita", "", light},  // a value the portal does not define
       }) {
    EXPECT_EQ(desktop_colour_form({c.portal, c.prefers_dark, c.theme, c.variable}), c.form)
        << c.theme << " " << c.variable;
  }
}

TEST(DesktopColourScheme, TheSchemeInEitherFormOfTheAnswerAndNothingElse) {
  // g_variant_new returns a floating reference, so it is sunk to give g_autoptr one it owns. This
  // tuple holds the number one variant deep, the next one two deep.
  g_autoptr(GVariant) read_one = g_variant_ref_sink(g_variant_new("(v)", g_variant_new_uint32(2)));
  g_autoptr(GVariant) read = g_variant_ref_sink(g_variant_new("(v)", g_variant_new_variant(g_variant_new_uint32(1))));
  g_autoptr(GVariant) text = g_variant_ref_sink(g_variant_new("(v)", g_variant_new_string("dark")));
  g_autoptr(GVariant) signal_value = g_variant_ref_sink(g_variant_new_variant(g_variant_new_uint32(0)));
  EXPECT_EQ(colour_scheme_in(read_one), 2u);
  EXPECT_EQ(colour_scheme_in(read), 1u);
  EXPECT_EQ(colour_scheme_in(signal_value), 0u);
  EXPECT_EQ(colour_scheme_in(text), std::nullopt);
  EXPECT_EQ(colour_scheme_in(nullptr), std::nullopt);
}

}  // namespace
}  // namespace quorix
