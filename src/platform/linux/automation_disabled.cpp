/*
 * Reports automation as off and leaves context, window and view untouched.
 */
#include "platform/linux/automation.h"

namespace quorix {

bool automation_enabled() { return false; }
void allow_automation(WebKitWebContext*) {}
void attach_automation(GtkWindow*, WebKitWebView*) {}

}  // namespace quorix
