/*
 * Joins the page and the host in both directions. A call arrives as a script message that begins
 * with the channel's random key; it is checked, handed to the bridge without the key, and answered
 * through the message's reply object. Events from the hub go to the page's dispatcher, or wait in
 * a queue while a page is loading. The view must outlive the channel, whose destructor still
 * disconnects from it.
 */
#include "platform/linux/ipc_channel.h"

#include <glib.h>

#include <memory>

#include "bridge/bridge_message.h"
#include "platform/linux/embedded_scripts.h"
#include "platform/linux/web_view.h"

namespace quorix {

namespace {

// The constructor spells this name again in the signal's detail; the two must match, or no message
// reaches on_message.
constexpr const char* kChannelName = "quorixIpc";

// Four numbers padded to 8 hex digits each give 32 characters at any value: 0x1f becomes
// "0000001f". The ninth byte of `part` is for the terminator.
std::string random_key() {
  std::string key;
  for (int i = 0; i < 4; ++i) {
    char part[9];
    g_snprintf(part, sizeof part, "%08x", g_random_int());
    key += part;
  }
  return key;
}

}  // namespace

IpcChannel::IpcChannel(WebKitWebView* view, std::string window_label, const Bridge& bridge, EventHub& events)
    : view_(view), window_label_(std::move(window_label)), bridge_(bridge), events_(events), key_(random_key()) {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view_);
  WebKitUserScript* script = webkit_user_script_new(ipc_script(key_).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  // Connected before the handler is registered, so no message can come in without a listener.
  g_signal_connect(content, "script-message-with-reply-received::quorixIpc", G_CALLBACK(on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kChannelName, nullptr);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  events_.set_delivery([this](const std::string& message) { deliver(message); });
}

IpcChannel::~IpcChannel() {
  // The hub's callback holds `this`, so it is taken away before the object goes.
  events_.set_delivery(nullptr);
  g_signal_handlers_disconnect_by_data(view_, this);
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(view_), this);
}

gboolean IpcChannel::on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                IpcChannel* self) {
  auto answer = [reply](const std::string& text, JSCContext* context) {
    g_autoptr(JSCValue) value = jsc_value_new_string(context, text.c_str());
    webkit_script_message_reply_return_value(reply, value);
  };
  JSCContext* context = jsc_value_get_context(message);
  const char* uri = webkit_web_view_get_uri(self->view_);
  if (!jsc_value_is_string(message) || !uri || !is_document_address(uri)) {
    answer(bridge_reply_text(Error{"the bridge answers only the program's own document"}), context);
    return TRUE;
  }
  g_autofree char* text = jsc_value_to_string(message);
  std::string_view call(text);
  // A call reads key, colon, payload. With a key of 32 characters the colon sits at index 32, and
  // the length test comes first to keep that index in range; 33 characters are then cut off.
  if (call.size() <= self->key_.size() || call.substr(0, self->key_.size()) != self->key_ ||
      call[self->key_.size()] != ':') {
    answer(bridge_reply_text(Error{"the bridge answers only the program's own document"}), context);
    return TRUE;
  }
  call.remove_prefix(self->key_.size() + 1);

  // The command may finish after this handler has returned, so the reply and its context are kept
  // alive until then. The callback releases both and must therefore run exactly once. It does not
  // use the channel, which may be gone by that time.
  webkit_script_message_reply_ref(reply);
  g_object_ref(context);
  self->bridge_.handle(self->window_label_, call, [reply, context](const CommandResult& outcome) {
    g_autoptr(JSCValue) value = jsc_value_new_string(context, bridge_reply_text(outcome).c_str());
    webkit_script_message_reply_return_value(reply, value);
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  });
  return TRUE;
}

// Events that arrive between commit and finish wait and are then sent in their order of arrival.
// The commit also drops those queued before the first page.
void IpcChannel::on_load_changed(WebKitWebView*, WebKitLoadEvent event, IpcChannel* self) {
  if (event == WEBKIT_LOAD_COMMITTED) {
    // A new page: the old page's listeners and undelivered events are gone.
    self->events_.forget_page();
    self->queued_events_.clear();
    self->page_ready_ = false;
  } else if (event == WEBKIT_LOAD_FINISHED) {
    self->page_ready_ = true;
    while (!self->queued_events_.empty()) {
      self->send_to_page(self->queued_events_.front());
      self->queued_events_.pop_front();
    }
  }
}

void IpcChannel::deliver(const std::string& message) {
  if (!page_ready_) {
    queued_events_.push_back(message);
    return;
  }
  send_to_page(message);
}

void IpcChannel::send_to_page(const std::string& message) {
  const char* uri = webkit_web_view_get_uri(view_);
  if (!uri || !is_document_address(uri)) return;  // events reach only our own document
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "message", "s", message.c_str());
  // The message is passed as an argument, not pasted into the script, so it needs no escaping.
  // With no callback given, the script's result and errors are ignored.
  webkit_web_view_call_async_javascript_function(view_, "window.__QUORIX_IPC__.__deliver(message)", -1,
                                                 g_variant_dict_end(&arguments), nullptr, nullptr, nullptr, nullptr,
                                                 nullptr);
}

}  // namespace quorix
