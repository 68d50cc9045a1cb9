#pragma once
// WebDriver automation of the window, for the window tests. The platform is
// built once; the ordinary program links automation_disabled.cpp, the test
// program automation_enabled.cpp, and that object is their only difference.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace quorix {

// The value of the web view's "is-controlled-by-automation".
bool automation_enabled();

// Lets WebKitWebDriver start sessions in `context` (nothing when disabled).
void allow_automation(WebKitWebContext* context);

// Sessions drive `view`; a session that ends closes `window` and so the
// program (nothing when disabled: the page never closes the window).
void attach_automation(GtkWindow* window, WebKitWebView* view);

}  // namespace quorix
