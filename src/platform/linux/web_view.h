#pragma once

#include <webkit2/webkit2.h>

#include "assets/asset_service.h"
#include "platform/opener.h"

namespace quorix {

// The web view that shows the embedded document, locked to it: the main
// frame never leaves the document's origin, links meant for a new browsing
// context go to the system's default handler, no further web views are
// created, and every permission request is denied. Outside addresses go to
// `opener`, which must outlive the view.
WebKitWebView* create_document_web_view(const AssetService& assets, Opener& opener);

// The document's address: "quorix://app/" + page.
std::string document_address(std::string_view page);

// True for addresses of the embedded document.
bool is_document_address(std::string_view address);

}  // namespace quorix
