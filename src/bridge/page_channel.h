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
#include "platform/page_link.h"

namespace quorix {

class PageChannel final : public PageLink {
 public:
  using View = PageView;

  // Takes over `events`' delivery until it is destroyed.
  PageChannel(std::string window_label, const Bridge& bridge, EventHub& events, View view);
  ~PageChannel() override;
  PageChannel(const PageChannel&) = delete;
  PageChannel& operator=(const PageChannel&) = delete;

  // The secret the page's script prefixes to every call ("<key>:<call>").
  const std::string& key() const override { return key_; }

  // A call from the page: `text` is none when the page sent something other
  // than text. `answer` gets the reply text, at once for a refusal.
  void receive(std::optional<std::string_view> text, Reply answer) const;
  // The same, answered as the reply's text for the page.
  void receive_text(std::optional<std::string_view> text,
                    std::function<void(const std::string& reply)> reply) const override;

  // The view committed to a new page / finished loading it.
  void page_committed() override;
  void page_loaded() override;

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
