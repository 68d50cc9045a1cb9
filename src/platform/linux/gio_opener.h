#pragma once

#include "platform/opener.h"

namespace quorix {

// The desktop's default handlers through GIO (xdg-open's rules, portals when
// sandboxed). Callable from any thread: open_oauth opens from a network
// thread, the document's links from the event loop. It may block while the
// handler is looked up and started.
class GioOpener final : public Opener {
 public:
  Status open(const std::string& address) override;
};

}  // namespace quorix
