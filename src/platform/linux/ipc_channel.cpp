/*
 * Joins a WebKitGTK page to a PageLink in both directions. A script injected at document start
 * carries the link's key; string messages from the page go to the link, whose answer returns
 * through WebKit's reply object. Load events tell the link when a page is committed and finished,
 * and the link's own messages reach the page as a JavaScript call.
 */
#include "platform/linux/ipc_channel.h"

#include "platform/linux/embedded_scripts.h"

namespace quorix {
namespace {

// The signal detail in the constructor repeats this name; if the two differ, on_message is not
// called.
constexpr const char* kChannelName = "quorixIpc";

std::string address_of(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  return uri ? uri : "";
}

}  // namespace

IpcChannel::IpcChannel(WebKitWebView* view, const std::function<std::unique_ptr<PageLink>(PageView)>& open)
    : view_(view),
      channel_(
          open({[view] { return address_of(view); }, [this](const std::string& message) { send_to_page(message); }})) {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view_);
  WebKitUserScript* script =
      webkit_user_script_new(ipc_script(channel_->key()).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  // Connected before the handler is registered, so no early message is missed.
  g_signal_connect(content, "script-message-with-reply-received::quorixIpc", G_CALLBACK(on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kChannelName, nullptr);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
}

IpcChannel::~IpcChannel() {
  // Both handlers hold a bare `this`, so the view must still be alive here.
  g_signal_handlers_disconnect_by_data(view_, this);
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(view_), this);
}

gboolean IpcChannel::on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                IpcChannel* self) {
  // A message that is not a string still reaches the link, as an empty optional.
  std::optional<std::string> text;
  if (jsc_value_is_string(message)) {
    g_autofree char* chars = jsc_value_to_string(message);
    text = chars;
  }
  // The reply and its context live until the command has answered.
  JSCContext* context = jsc_value_get_context(message);
  webkit_script_message_reply_ref(reply);
  g_object_ref(context);
  // Must run exactly once, since it drops both references taken above.
  self->channel_->receive_text(text, [reply, context](const std::string& answer) {
    g_autoptr(JSCValue) value = jsc_value_new_string(context, answer.c_str());
    webkit_script_message_reply_return_value(reply, value);
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  });
  // TRUE tells WebKit that the reply is handled, even if it comes later.
  return TRUE;
}

void IpcChannel::on_load_changed(WebKitWebView*, WebKitLoadEvent event, IpcChannel* self) {
  if (event == WEBKIT_LOAD_COMMITTED) self->channel_->page_committed();
  if (event == WEBKIT_LOAD_FINISHED) self->channel_->page_loaded();
}

void IpcChannel::send_to_page(const std::string& message) {
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "message", "s", message.c_str());
  // The message travels as an argument, not as script text, so it needs no escaping.
  webkit_web_view_call_async_javascript_function(view_, "window.__QUORIX_IPC__.__deliver(message)", -1,
                                                 g_variant_dict_end(&arguments), nullptr, nullptr, nullptr, nullptr,
                                                 nullptr);
}

}  // namespace quorix
