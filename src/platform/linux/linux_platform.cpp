#include "platform/platform.h"

#include "platform/linux/dmabuf_guard.h"
#include "platform/linux/gio_opener.h"
#include "platform/linux/gio_proxy_resolver.h"
#include "platform/linux/glib_main_loop.h"
#include "platform/linux/gtk_appearance.h"
#include "platform/linux/gtk_folder_picker.h"
#include "platform/linux/gtk_save_dialog.h"
#include "platform/linux/gtk_shell.h"
#include "platform/linux/libsecret_credentials.h"
#include "platform/linux/linux_global_shortcut.h"
#include "platform/linux/posix_files.h"
#include "platform/linux/status_notifier_tray.h"
#include "platform/linux/xdg_autostart.h"

namespace quorix {

// The ports for a Linux desktop: GTK 3 + WebKitGTK 4.1 window and event loop,
// libsecret credentials, an XDG autostart entry, GIO's default handlers, the
// GTK file choosers, a StatusNotifierItem tray, POSIX files and GIO's proxy
// resolver; the desktop's light or dark through the portal or GTK.
Platform make_platform(EnvironmentProxies environment) {
  // It may set an environment variable, which is only safe while the process
  // has one thread: main() calls this before the program starts any other.
  guard_against_blank_dmabuf_renderer();
  Platform platform;
  platform.opener = std::make_unique<GioOpener>();
  auto appearance = std::make_unique<GtkAppearance>();
  platform.shell = make_gtk_shell(*platform.opener, *appearance);
  platform.appearance = std::move(appearance);
  platform.main_loop = std::make_unique<GlibMainLoop>();
  platform.credentials = std::make_unique<LibsecretCredentials>();
  platform.autostart = std::make_unique<XdgAutostart>(XdgAutostart::for_this_program());
  platform.folder_picker = std::make_unique<GtkFolderPicker>();
  platform.save_dialog = std::make_unique<GtkSaveDialog>();
  platform.tray = std::make_unique<StatusNotifierTray>();
  platform.shortcut = make_linux_global_shortcut();
  platform.files = std::make_unique<PosixFiles>();
  platform.proxy_resolver = std::make_unique<GioProxyResolver>(std::move(environment));
  return platform;
}

}  // namespace quorix
