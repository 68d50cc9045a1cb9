#pragma once
// The program's side of the channel between a window's document and the
// host, the same on every backend; the backend only carries the text.
// - A call is answered only when it carries the key handed to this page's
//   script at start, and only while the view shows the program's own
//   document: a page that got elsewhere is refused.
// - Host events reach only the document, and only once it has loaded:
//   earlier ones are held and delivered then, each exactly once. A new page
//   starts afresh, without the old page's listeners or held events.
// Called on the event loop only.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/bridge.h"
#include "bridge/event_hub.h"

namespace quorix {

class PageChannel {
 public:
  // What the backend does for the channel: the address its view shows now,
  // and handing one event message to the page's dispatcher.
  struct View {
    std::function<std::string()> address;
    std::function<void(const std::string& message)> send;
  };

  // Takes over `events`' delivery until it is destroyed.
  PageChannel(std::string window_label, const Bridge& bridge, EventHub& events, View view);
  ~PageChannel();
  PageChannel(const PageChannel&) = delete;
  PageChannel& operator=(const PageChannel&) = delete;

  // The secret the page's script prefixes to every call ("<key>:<call>").
  const std::string& key() const { return key_; }

  // A call from the page: `text` is none when the page sent something other
  // than text. `answer` gets the reply text, at once for a refusal.
  void receive(std::optional<std::string_view> text, Reply answer) const;

  // The view committed to a new page / finished loading it.
  void page_committed();
  void page_loaded();

 private:
  void deliver(const std::string& message);
  bool shows_document() const;

  std::string window_label_;
  const Bridge& bridge_;
  EventHub& events_;
  View view_;
  std::string key_;
  bool page_ready_ = false;
  std::deque<std::string> held_events_;
};

}  // namespace quorix
