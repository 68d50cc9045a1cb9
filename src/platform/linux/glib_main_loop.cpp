#include "platform/linux/glib_main_loop.h"

#include <glib.h>

namespace quorix {

void GlibMainLoop::post(std::function<void()> task) {
  auto* boxed = new std::function<void()>(std::move(task));
  // Always deferred, even on the main thread, so a reply never runs inside
  // the call that asked for it.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace quorix
