/*
 * Stands between a window's page and the bridge. Calls pass inwards once their key and the shown
 * address are checked; events pass outwards through `deliver`. A commit closes that outward path
 * and drops what was held, and a finished load opens it and sends the queue in order.
 */
#include "bridge/page_channel.h"

#include <array>
#include <cstdio>
#include <random>

#include "bridge/bridge_message.h"
#include "document/navigation.h"

namespace quorix {
namespace {

// 128 bits from the system's entropy source, as hex.
std::string random_key() {
  std::random_device source;
  std::string key;
  for (int i = 0; i < 4; ++i) {
    std::array<char, 9> part{};
    // Zero padding keeps each draw at eight digits, so the key has 32; the ninth element takes the
    // terminator.
    std::snprintf(part.data(), part.size(), "%08x", static_cast<unsigned>(source()));
    key += part.data();
  }
  return key;
}

constexpr const char* kRefusal = "the bridge answers only the program's own document";

}  // namespace

PageChannel::PageChannel(std::string window_label, const Bridge& bridge, EventHub& events, View view)
    : window_label_(std::move(window_label)),
      bridge_(bridge),
      events_(events),
      view_(std::move(view)),
      key_(random_key()) {
  events_.set_delivery([this](const std::string& message) { deliver(message); });
}

// The delivery captures `this`, so it must not outlive the channel.
PageChannel::~PageChannel() { events_.set_delivery(nullptr); }

bool PageChannel::shows_document() const { return is_document_address(view_.address()); }

void PageChannel::receive_text(std::optional<std::string_view> text,
                               std::function<void(const std::string& reply)> reply) const {
  receive(text, [reply = std::move(reply)](const CommandResult& outcome) { reply(bridge_reply_text(outcome)); });
}

void PageChannel::receive(std::optional<std::string_view> text, Reply answer) const {
  std::string_view call = text.value_or("");
  // The length test keeps the separator's index in range, and refuses a bare key.
  const bool keyed = text && call.size() > key_.size() && call.starts_with(key_) && call[key_.size()] == ':';
  if (!keyed || !shows_document()) {
    answer(Error{kRefusal});
    return;
  }
  call.remove_prefix(key_.size() + 1);
  bridge_.handle(window_label_, call, std::move(answer));
}

void PageChannel::page_committed() {
  events_.forget_page();
  held_events_.clear();
  page_ready_ = false;
}

void PageChannel::page_loaded() {
  // Set before the loop: otherwise `deliver` would put each message back and the queue would never
  // empty.
  page_ready_ = true;
  while (!held_events_.empty()) {
    std::string message = std::move(held_events_.front());
    held_events_.pop_front();
    deliver(message);
  }
}

void PageChannel::deliver(const std::string& message) {
  if (!page_ready_) {
    held_events_.push_back(message);
    return;
  }
  // With another address showing, the event is dropped, not held.
  if (shows_document()) view_.send(message);
}

}  // namespace quorix
