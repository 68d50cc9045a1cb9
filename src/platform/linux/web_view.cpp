#include "platform/linux/web_view.h"

#include <string>

#include "app/manifest.h"
#include "platform/linux/asset_scheme.h"
#include "platform/opener.h"

namespace quorix {
namespace {

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool is_external_address(std::string_view address) {
  for (std::string_view prefix : {"http://", "https://", "mailto:", "tel:"}) {
    if (starts_with(address, prefix)) return true;
  }
  return false;
}

const char* navigation_uri(WebKitNavigationPolicyDecision* decision) {
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(decision);
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  return webkit_uri_request_get_uri(request);
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
      // target="_blank" and window.open: never a new web view; outside
      // addresses go to the system's default handler.
      std::string uri = navigation_uri(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      if (is_external_address(uri)) (void)open_with_default_handler(uri);
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
      std::string uri = navigation_uri(navigation);
      if (is_document_address(uri) || uri == "about:blank" || uri == "about:srcdoc") return FALSE;
      // The document holds privileged commands: it never leaves our origin.
      // A link the user followed opens in the system browser instead.
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
      if (is_external_address(uri) && webkit_navigation_action_is_user_gesture(action)) {
        (void)open_with_default_handler(uri);
      }
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    default: return FALSE;
  }
}

GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
  webkit_permission_request_deny(request);
  return TRUE;
}

#ifdef QUORIX_AUTOMATION
// A WebDriver session drives the one web view the program has.
WebKitWebView* automated_view = nullptr;

WebKitWebView* on_automation_create_web_view(WebKitAutomationSession*, gpointer) { return automated_view; }

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, std::string(manifest::kPackageName).c_str());
  webkit_application_info_set_version(info, 0, 3, 0);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_web_view), nullptr);
}
#endif

WebKitWebContext* document_context(const AssetService& assets) {
  static WebKitWebContext* context = nullptr;
  if (context) return context;
  context = webkit_web_context_get_default();
  register_asset_scheme(context, assets);
#ifdef QUORIX_AUTOMATION
  // Window tests drive the program through WebKitWebDriver. Only builds
  // configured for testing allow it.
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), nullptr);
#endif
  return context;
}

}  // namespace

std::string document_address(std::string_view page) {
  return std::string(manifest::kAssetOrigin) + "/" + std::string(page);
}

bool is_document_address(std::string_view address) {
  return starts_with(address, std::string(manifest::kAssetOrigin) + "/") || address == manifest::kAssetOrigin;
}

WebKitWebView* create_document_web_view(const AssetService& assets) {
  WebKitWebContext* context = document_context(assets);
  WebKitSettings* settings = webkit_settings_new_with_settings(
      "javascript-can-open-windows-automatically", FALSE, "enable-developer-extras", FALSE,
      "enable-write-console-messages-to-stdout", FALSE, "enable-back-forward-navigation-gestures", FALSE, nullptr);
#ifdef QUORIX_AUTOMATION
  constexpr gboolean automated = TRUE;
#else
  constexpr gboolean automated = FALSE;
#endif
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings,
                                            "is-controlled-by-automation", automated, nullptr));
  g_object_unref(settings);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
  g_signal_connect(view, "permission-request", G_CALLBACK(on_permission_request), nullptr);
#ifdef QUORIX_AUTOMATION
  automated_view = view;
#endif
  return view;
}

}  // namespace quorix
