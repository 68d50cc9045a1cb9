#pragma once
// Where the document's web view may go: the program's own rules, the same on
// every backend. The document holds privileged operations, so its main frame
// never leaves our origin; a link meant for elsewhere goes to the system's
// default handler when the user followed it, and nowhere otherwise.

#include <optional>
#include <string>
#include <string_view>

namespace quorix {

// The document's address: manifest::kAssetOrigin + "/" + page.
std::string document_address(std::string_view page);

// True for addresses of the embedded document.
bool is_document_address(std::string_view address);

enum class NavigationKind {
  main_frame,  // the web view itself, or a frame in it, goes somewhere
  new_window,  // target="_blank", window.open: a new browsing context
};

struct NavigationDecision {
  bool allow = false;                       // the web view goes there itself
  std::optional<std::string> open_outside;  // handed to the system's default handler instead
};

// What happens to a navigation to `address`. A new browsing context is never
// made; an outside link opens in the system browser, for a new window always
// (the page asked for one) and for the main frame only when the user followed it.
NavigationDecision decide_navigation(std::string_view address, NavigationKind kind, bool user_gesture);

// The policy lets about:blank through (frames start there), so a page could
// still send the main frame to it and lose the bridge for good: after the
// main frame commits to anything that is not the document, this is the
// address to load again; none while it shows the document.
std::optional<std::string> address_to_return_to(std::string_view committed, std::string_view page);

}  // namespace quorix
