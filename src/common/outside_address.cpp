/*
 * Decides by a plain prefix match whether an address may go to the system's handlers.
 */
#include "common/outside_address.h"

#include <array>

namespace quorix {

bool may_open_outside(std::string_view address, AddressUse use) {
  constexpr std::array<std::string_view, 2> kWeb{"http://", "https://"};
  constexpr std::array<std::string_view, 4> kLink{"http://", "https://", "mailto:", "tel:"};
  auto admitted = [&](auto schemes) {
    for (std::string_view scheme : schemes) {
      // Strictly longer, so a bare "tel:" fails, 4 characters against 4, while "tel:1" passes.
      if (address.size() > scheme.size() && address.starts_with(scheme)) return true;
    }
    return false;
  };
  return use == AddressUse::sign_in ? admitted(kWeb) : admitted(kLink);
}

}  // namespace quorix
