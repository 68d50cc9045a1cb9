/*
 * Chooses the dark or light form from signals already read, and unwraps a portal answer to the
 * number that choice starts from. It keeps no state and does no reading of its own.
 */
#include "platform/linux/desktop_colour_scheme.h"

namespace quorix {

bool names_a_dark_theme(std::string_view theme) {
  // The match is case-sensitive and needs something before the suffix: "Yaru-dark" counts, a bare
  // "-dark" does not.
  for (std::string_view suffix : {"-dark", "-Dark", ":dark"}) {
    if (theme.size() > suffix.size() && theme.ends_with(suffix)) return true;
  }
  return false;
}

ColourForm desktop_colour_form(const DesktopColourSignals& signals) {
  if (signals.portal_scheme == kPortalPrefersDark) return ColourForm::dark;
  if (signals.portal_scheme == kPortalPrefersLight) return ColourForm::light;
  // Reached with no portal value, with 0 or with an unknown number.
  const bool dark = signals.gtk_prefers_dark || names_a_dark_theme(signals.gtk_theme_name) ||
                    names_a_dark_theme(signals.gtk_theme_variable);
  return dark ? ColourForm::dark : ColourForm::light;
}

std::optional<std::uint32_t> colour_scheme_in(GVariant* answer) {
  if (!answer) return std::nullopt;
  // An own reference, so each unwrapping step can release value and the caller's answer stays
  // untouched.
  g_autoptr(GVariant) value = g_variant_ref(answer);
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_TUPLE) && g_variant_n_children(value) == 1) {
    GVariant* only = g_variant_get_child_value(value, 0);
    g_variant_unref(value);
    value = only;
  }
  // At most two wrappings: ReadOne's one, Read's two.
  for (int wrapped = 0; wrapped < 2 && g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT); ++wrapped) {
    GVariant* inner = g_variant_get_variant(value);
    g_variant_unref(value);
    value = inner;
  }
  if (!g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) return std::nullopt;
  return g_variant_get_uint32(value);
}

}  // namespace quorix
