#pragma once

#include "platform/main_loop.h"

namespace quorix {

// The default GLib main context, which GTK runs.
class GlibMainLoop final : public MainLoop {
 public:
  void post(std::function<void()> task) override;
};

}  // namespace quorix
