#include "app/setup_hook.h"

#include "config/config_store.h"
#include "config/stored_config.h"

namespace quorix {

Status run_setup_hook(const std::filesystem::path& config_file, CredentialStore& credentials, TrayTarget tray_target,
                      std::unique_ptr<TrayIcon>& tray) {
  auto icon = create_tray(std::move(tray_target));
  if (!icon) return Error{icon.error()};
  tray = std::move(icon.value());
  auto store = ConfigStore::open(config_file);
  if (!store) return Error{store.error()};
  return seed_config(*store.value(), credentials);
}

}  // namespace quorix
