/*
 * Decides where a navigation may go by comparing its address with the program's own origin.
 * decide_navigation rules before the move, and address_to_return_to corrects the main frame after
 * it.
 */
#include "document/navigation.h"

#include "common/outside_address.h"
#include "manifest/manifest.h"

namespace quorix {

std::string document_address(std::string_view page) {
  return std::string(manifest::kAssetOrigin) + "/" + std::string(page);
}

bool is_document_address(std::string_view address) {
  // Requiring the slash keeps out a longer host name that merely begins with the origin's text.
  return address == manifest::kAssetOrigin || (address.starts_with(manifest::kAssetOrigin) &&
                                               address.substr(manifest::kAssetOrigin.size()).starts_with('/'));
}

NavigationDecision decide_navigation(std::string_view address, NavigationKind kind, bool user_gesture) {
  NavigationDecision decision;
  if (kind == NavigationKind::main_frame &&
      (is_document_address(address) || address == "about:blank" || address == "about:srcdoc")) {
    decision.allow = true;
    return decision;
  }
  // A new window counts as followed even without a gesture. When neither branch applies, the
  // default decision refuses the navigation silently.
  const bool followed = kind == NavigationKind::new_window || user_gesture;
  if (followed && may_open_outside(address, AddressUse::link)) decision.open_outside = std::string(address);
  return decision;
}

std::optional<std::string> address_to_return_to(std::string_view committed, std::string_view page) {
  if (is_document_address(committed)) return std::nullopt;
  return document_address(page);
}

}  // namespace quorix
