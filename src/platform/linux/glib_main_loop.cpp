#include "platform/linux/glib_main_loop.h"

#include <glib.h>

#include "platform/linux/glib_callback.h"

namespace quorix {

void GlibMainLoop::post(std::function<void()> task) {
  // Always deferred, even on the main thread, so a reply never runs inside
  // the call that asked for it. A source dropped unrun still frees the task.
  auto idle = glib_callback([task = std::move(task)]() -> gboolean {
    task();
    return G_SOURCE_REMOVE;
  });
  g_idle_add_full(G_PRIORITY_DEFAULT, idle.function, idle.data, idle.destroy);
}

}  // namespace quorix
