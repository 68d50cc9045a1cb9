#pragma once

#include <webkit2/webkit2.h>

#include "assets/asset_service.h"
#include "document/navigation.h"  // what the view is locked to
#include "platform/opener.h"

namespace quorix {

// The web view that shows the embedded document, locked to it by the rules
// of document/navigation.h: no further web views are created, and every
// permission request is denied. Outside addresses go to
// `opener`, which must outlive the view.
WebKitWebView* create_document_web_view(const AssetService& assets, Opener& opener);

}  // namespace quorix
