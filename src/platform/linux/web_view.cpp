/*
 * Builds the web view that shows the document and ties its signals to the navigation rules.
 * on_decide_policy judges an address before it loads, and on_load_changed looks again once a load
 * has committed, sending the view back if need be. The first view sets up a web context that later
 * ones share.
 */
#include "platform/linux/web_view.h"

#include <string>

#include "document/navigation.h"
#include "manifest/manifest.h"
#include "platform/linux/asset_scheme.h"
#include "platform/linux/automation.h"
#include "platform/linux/rendering_path.h"

namespace quorix {
namespace {

// The result points into the request's own string, so use it only while `decision` is alive. A
// null address becomes an empty one.
std::string_view navigation_uri(WebKitNavigationPolicyDecision* decision) {
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(decision);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  return uri ? uri : "";
}

// FALSE leaves the decision to WebKit's default handling; TRUE says it was settled here, so the
// decision must be ignored first. Response decisions are not judged.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          Opener* opener) {
  const bool new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
  if (!new_window && type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  const auto verdict = decide_navigation(navigation_uri(navigation),
                                         new_window ? NavigationKind::new_window : NavigationKind::main_frame,
                                         webkit_navigation_action_is_user_gesture(action) != FALSE);
  if (verdict.allow) return FALSE;
  // The result is dropped because the view refuses the navigation whether or not the opener
  // succeeds.
  if (verdict.open_outside) (void)opener->open(*verdict.open_outside);
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  const char* uri = webkit_web_view_get_uri(view);
  // This load commits in turn and comes back through this handler, so address_to_return_to() must
  // give nothing for the page it returns to, or the view would load for ever.
  if (auto back = address_to_return_to(uri ? uri : "", manifest::kMainWindow.page)) {
    webkit_web_view_load_uri(view, back->c_str());
  }
}

// With null, WebKit makes no new view for the page's request.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
  webkit_permission_request_deny(request);
  return TRUE;
}

// Set up once, on the first call; later calls return the same context without reading `files`.
WebKitWebContext* document_context(const DocumentFiles& files) {
  static WebKitWebContext* context = nullptr;
  if (context) return context;
  context = webkit_web_context_get_default();
  register_asset_scheme(context, files);
  allow_automation(context);
  return context;
}

}  // namespace

WebKitWebView* create_document_web_view(const DocumentFiles& files, Opener& opener) {
  WebKitWebContext* context = document_context(files);
  g_autoptr(WebKitSettings) settings = webkit_settings_new_with_settings(
      "javascript-can-open-windows-automatically", FALSE, "enable-developer-extras", FALSE,
      "enable-write-console-messages-to-stdout", FALSE, "enable-back-forward-navigation-gestures", FALSE, nullptr);
  if (rendering_path_for_this_machine() == RenderingPath::direct) {
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  // The context and the automation flag can only be set at construction. The new widget's
  // reference is floating, for the container that takes it to sink.
  auto* view =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings,
                                   "is-controlled-by-automation", automation_enabled() ? TRUE : FALSE, nullptr));
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), &opener);
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  g_signal_connect(view, "permission-request", G_CALLBACK(on_permission_request), nullptr);
  return view;
}

}  // namespace quorix
