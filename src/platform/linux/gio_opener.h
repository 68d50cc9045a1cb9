#pragma once

#include "platform/opener.h"

namespace quorix {

// The desktop's default handlers through GIO (xdg-open's rules, portals when
// sandboxed). Called on the event loop; it returns once the handler has
// been looked up and started.
class GioOpener final : public Opener {
 public:
  Status open(const std::string& address) override;
};

}  // namespace quorix
