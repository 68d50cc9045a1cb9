/*
 * Lets a WebDriver session start in the web context and answers its request for a web view with
 * the one the program already shows. attach_automation stores that view in a file-level pointer
 * that is null until then, so it has to run before a session asks for a view.
 */
#include <string>

#include "manifest/manifest.h"
#include "platform/linux/automation.h"

namespace quorix {
namespace {

// A WebDriver session drives the one web view the program has.
WebKitWebView* automated_view = nullptr;

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer) { return automated_view; }

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, std::string(manifest::kPackageName).c_str());
  webkit_application_info_set_version(info, manifest::kVersionMajor, manifest::kVersionMinor, manifest::kVersionPatch);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), nullptr);
}

}  // namespace

bool automation_enabled() { return true; }

void allow_automation(WebKitWebContext* context) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), nullptr);
}

void attach_automation(GtkWindow* window, WebKitWebView* view) {
  automated_view = view;
  // Swapped, so that the handler gets `window` as its first argument; gtk_widget_destroy would
  // otherwise be handed the view.
  g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_widget_destroy), window);
}

}  // namespace quorix
