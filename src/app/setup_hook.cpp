/*
 * Creates the tray icon, hands it to the caller through the context, then loads and seeds the
 * store, stopping at the first failure.
 */
#include "app/setup_hook.h"

#include "config/stored_config.h"

namespace quorix {

Status run_setup_hook(SetupContext context) {
  auto icon = create_tray(context.tray_host, context.tray_icon_pngs, std::move(context.tray_target));
  if (!icon) return Error{icon.error()};
  context.tray = std::move(icon.value());
  if (auto loaded = context.store.load(); !loaded) return loaded;
  return seed_config(context.store);
}

}  // namespace quorix
