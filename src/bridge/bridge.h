#pragma once
// Routes a call from a window's document to the command or facility
// operation it names, after the access check, and answers exactly once on
// the event loop.

#include <functional>
#include <string_view>

#include "bridge/command_registry.h"

namespace quorix {

using TaskRunner = std::function<void(std::function<void()>)>;

class Bridge {
 public:
  // `on_worker` runs blocking work off the event loop; `on_event_loop` brings
  // its answer back.
  Bridge(const CommandRegistry& registry, TaskRunner on_worker, TaskRunner on_event_loop);

  // Called on the event loop with the raw message text from the document of
  // the window `window_label`.
  void handle(std::string_view window_label, std::string_view message, Reply reply) const;

 private:
  const CommandRegistry& registry_;
  TaskRunner on_worker_;
  TaskRunner on_event_loop_;
};

// The shell's answer to a name that is neither a command nor an operation.
std::string unknown_command_error(std::string_view name);

}  // namespace quorix
