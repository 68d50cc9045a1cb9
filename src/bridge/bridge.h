#pragma once
// Routes a call from a window's document to the command it names, after the
// access check, on the thread its registration asks for, and answers exactly
// once on the event loop.

#include <functional>
#include <string_view>

#include "bridge/command_registry.h"

namespace quorix {

using TaskRunner = std::function<void(std::function<void()>)>;

struct TaskRunners {
  TaskRunner event_loop;      // brings answers back; must run tasks later, never inside the call
  TaskRunner config_thread;   // one thread, in order
  TaskRunner network_thread;  // any number at once
  TaskRunner history_thread;  // one thread, in order
};

class Bridge {
 public:
  Bridge(const CommandRegistry& registry, TaskRunners runners);

  // Called on the event loop with the raw message text from the document of
  // the window `window_label`.
  void handle(std::string_view window_label, std::string_view message, Reply reply) const;

 private:
  const CommandRegistry& registry_;
  TaskRunners runners_;
};

// The answer to a name that names no registered command.
std::string unknown_command_error(std::string_view name);

}  // namespace quorix
