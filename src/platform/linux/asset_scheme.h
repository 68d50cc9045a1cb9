#pragma once

#include <webkit2/webkit2.h>

#include "platform/shell.h"

namespace quorix {

// Serves the embedded document on the "quorix" scheme of `context`.
void register_asset_scheme(WebKitWebContext* context, const DocumentFiles& files);

}  // namespace quorix
