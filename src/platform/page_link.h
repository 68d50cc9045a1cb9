#pragma once
// What a backend's web view carries between a window's document and the
// program: the text of calls and replies, and event messages. What is
// answered, and when events may go, is the program's side to say.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorix {

// What the backend does for the link: the address its view shows now, and
// handing one event message to the page's dispatcher.
struct PageView {
  std::function<std::string()> address;
  std::function<void(const std::string& message)> send;
};

// The program's side of one window's link. Called on the event loop only.
class PageLink {
 public:
  virtual ~PageLink() = default;

  // The secret the page's script prefixes to every call ("<key>:<call>").
  virtual const std::string& key() const = 0;

  // A call from the page: `text` is none when the page sent something other
  // than text. `reply` gets the reply's text, once, on the event loop (at
  // once for a refusal).
  virtual void receive_text(std::optional<std::string_view> text,
                            std::function<void(const std::string& reply)> reply) const = 0;

  // The view committed to a new page / finished loading it.
  virtual void page_committed() = 0;
  virtual void page_loaded() = 0;
};

}  // namespace quorix
