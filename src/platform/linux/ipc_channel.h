#pragma once
// The page link carried by WebKitGTK: a script message handler with
// replies for calls, and host events handed to the page's dispatcher. What
// is answered and when events may go is the link's to say.
// Called on the GLib main loop only.

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>

#include "platform/page_link.h"

namespace quorix {

class IpcChannel {
 public:
  // `open` makes the program's side of the link for this view.
  IpcChannel(WebKitWebView* view, const std::function<std::unique_ptr<PageLink>(PageView)>& open);
  ~IpcChannel();
  IpcChannel(const IpcChannel&) = delete;
  IpcChannel& operator=(const IpcChannel&) = delete;

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                             IpcChannel* self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, IpcChannel* self);
  void send_to_page(const std::string& message);

  WebKitWebView* view_;
  std::unique_ptr<PageLink> channel_;
};

}  // namespace quorix
