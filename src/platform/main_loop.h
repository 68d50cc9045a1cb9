#pragma once

#include <functional>

namespace quorix {

// The event loop of the window and the tray.
class MainLoop {
 public:
  virtual ~MainLoop() = default;
  // Runs `task` on the event-loop thread, soon, never inside this call;
  // callable from any thread.
  virtual void post(std::function<void()> task) = 0;
};

}  // namespace quorix
