#pragma once
// The jobs of the system frame that a frameless window must do itself:
// resizing from its edges and corners, and moving or maximising it from the
// document's drag regions (elements carrying manifest::kDragRegionAttribute).

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace quorix {

// Event loop only, like all of GTK. The frame's state lives as long as the
// window; its handlers run on the event loop.
void attach_window_frame(GtkWindow* window, WebKitWebView* view);

}  // namespace quorix
