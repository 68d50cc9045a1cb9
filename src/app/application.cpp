#include "app/application.h"

#include <iostream>

#include "app/manifest.h"
#include "app/setup_hook.h"
#include "assets/asset_service.h"
#include "bridge/bridge.h"
#include "bridge/event_hub.h"
#include "commands/config_commands.h"
#include "commands/facility_operations.h"
#include "commands/service_commands.h"
#include "common/worker_pool.h"
#include "config/config_paths.h"
#include "platform/linux/libsecret_credentials.h"
#include "platform/linux/xdg_autostart.h"
#include "platform/main_loop.h"
#include "platform/shell.h"

namespace quorix {
namespace {

int fail_to_start(const std::string& description) {
  std::cerr << "error while running " << manifest::kProductName << ": " << description << std::endl;
  return 1;
}

}  // namespace

int run_application(int argc, char** argv) {
  // The facilities, in the order they initialise:
  // 1. the shell opener and 2. native dialogs are ready to serve the document;
  // 3. file system access and 5. notifications are offered to nobody;
  // 4. the key-value store needs its file's place;
  auto config_file = config_file_path();
  if (!config_file) return fail_to_start(config_file.error());
  // 6. login-item autostart, used by nobody yet;
  XdgAutostart autostart = XdgAutostart::for_this_program();
  (void)autostart;
  // 7. single instance: the shell hands a second start over to the first.

  LibsecretCredentials credentials;
  WorkerPool workers;
  EventHub events;
  CommandRegistry registry;
  add_config_commands(registry, {config_file.value(), credentials});
  add_service_commands(registry);
  add_facility_operations(registry, events);
  Bridge bridge(
      registry, [&workers](std::function<void()> task) { workers.run(std::move(task)); }, post_to_main_loop);

  AssetService assets(embedded_asset_table(), manifest::configured_content_security_policy());
  auto shell = make_platform_shell(assets, bridge, events);

  std::unique_ptr<TrayIcon> tray;
  TrayTarget tray_target{
      .show_main_window = [&shell](bool restore) { shell->show_main_window(restore); },
      .emit_event_with_null_payload = [&events](const std::string& event) { events.emit(event, nullptr); },
      .quit = [&shell] { shell->quit(0); },
  };
  ShellRun run =
      shell->run(argc, argv, [&] { return run_setup_hook(config_file.value(), credentials, tray_target, tray); });
  if (run.build_error) return fail_to_start(*run.build_error);
  if (run.setup_error) {
    std::cerr << "Failed to setup app: error encountered during setup hook: " << *run.setup_error << std::endl;
    return 1;
  }
  return run.exit_status;
}

}  // namespace quorix
