#pragma once
// The bridge between the document in a web view and the host: a script
// message channel with replies for calls, and host events delivered as JSON
// arguments to the page's dispatcher. Only the document's own origin, in the
// top frame, is answered.

#include <webkit2/webkit2.h>

#include <deque>
#include <string>

#include "bridge/bridge.h"
#include "bridge/event_hub.h"

namespace quorix {

class IpcChannel {
 public:
  IpcChannel(WebKitWebView* view, std::string window_label, const Bridge& bridge, EventHub& events);
  ~IpcChannel();
  IpcChannel(const IpcChannel&) = delete;
  IpcChannel& operator=(const IpcChannel&) = delete;

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                             IpcChannel* self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, IpcChannel* self);
  void deliver(const std::string& message);
  void send_to_page(const std::string& message);

  WebKitWebView* view_;
  std::string window_label_;
  const Bridge& bridge_;
  EventHub& events_;
  std::string key_;
  bool page_ready_ = false;
  std::deque<std::string> queued_events_;
};

}  // namespace quorix
