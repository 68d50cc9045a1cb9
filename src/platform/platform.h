#pragma once
// The one seam between the portable program and the operating system: the
// ports a platform backend provides. A backend is one folder under platform/
// with its own CMakeLists.txt, chosen with -DQUORIX_PLATFORM=<folder>:
// platform/linux builds the ports for GTK 3, WebKitGTK, D-Bus and libsecret;
// platform/headless for a start-up with no window and no desktop.

#include <memory>

#include "platform/appearance.h"
#include "platform/autostart.h"
#include "platform/credentials.h"
#include "platform/files.h"
#include "platform/folder_picker.h"
#include "platform/global_shortcut.h"
#include "platform/main_loop.h"
#include "platform/opener.h"
#include "platform/proxy_resolver.h"
#include "platform/save_dialog.h"
#include "platform/shell.h"
#include "platform/tray_icon.h"

namespace quorix {

// Members go in reverse order, so the shell, which may use the others, goes first.
struct Platform {
  std::unique_ptr<MainLoop> main_loop;
  std::unique_ptr<CredentialStore> credentials;
  std::unique_ptr<Autostart> autostart;
  std::unique_ptr<Opener> opener;
  std::unique_ptr<FolderPicker> folder_picker;
  std::unique_ptr<SaveDialog> save_dialog;
  std::unique_ptr<TrayHost> tray;
  std::unique_ptr<GlobalShortcut> shortcut;
  std::unique_ptr<Files> files;
  std::unique_ptr<ProxyResolver> proxy_resolver;  // called off the event loop only
  std::unique_ptr<DesktopAppearance> appearance;  // may be missing: the dark form, always
  std::unique_ptr<Shell> shell;                   // the window, the document and the event loop
};

// The ports of the backend the program is built with; each backend defines it.
// main() calls it first, while the process has one thread, so a backend may
// prepare the process environment here. `environment` is the program's
// reading of the environment's proxies.
Platform make_platform(EnvironmentProxies environment);

}  // namespace quorix
