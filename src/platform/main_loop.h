#pragma once

#include <functional>

namespace quorix {

// Runs `task` on the event-loop thread, soon; callable from any thread.
void post_to_main_loop(std::function<void()> task);

}  // namespace quorix
