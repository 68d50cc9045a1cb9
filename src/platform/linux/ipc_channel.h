#pragma once
// The page channel carried by WebKitGTK: a script message handler with
// replies for calls, and host events handed to the page's dispatcher. What
// is answered and when events may go is PageChannel's to say.
// Called on the GLib main loop only.

#include <webkit2/webkit2.h>

#include <string>

#include "bridge/bridge.h"
#include "bridge/event_hub.h"
#include "bridge/page_channel.h"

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
  void send_to_page(const std::string& message);

  WebKitWebView* view_;
  PageChannel channel_;
};

}  // namespace quorix
