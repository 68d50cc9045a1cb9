#pragma once

#include "platform/main_loop.h"

namespace quorix {

// The event loop is GLib's default main context, which GTK runs. post() may
// be called from any thread (adding an idle source is thread-safe); the task
// runs on the thread that runs the event loop.
class GlibMainLoop final : public MainLoop {
 public:
  void post(std::function<void()> task) override;
};

}  // namespace quorix
