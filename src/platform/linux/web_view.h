#pragma once

#include <webkit2/webkit2.h>

#include "document/navigation.h"  // what the view is locked to
#include "platform/opener.h"
#include "platform/shell.h"

namespace quorix {

// The web view that shows the embedded document, locked to it by the rules
// of document/navigation.h: no further web views are created, and every
// permission request is denied. Outside addresses go to
// `opener`, which must outlive the view.
WebKitWebView* create_document_web_view(const DocumentFiles& files, Opener& opener);

}  // namespace quorix
