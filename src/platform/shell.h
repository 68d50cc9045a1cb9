#pragma once
// The windowing shell the portable start-up drives: single instance, the
// window `main` with the embedded document, and the event loop.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/icon_pngs.h"
#include "common/result.h"
#include "platform/page_link.h"
#include "window/window_placement.h"

namespace quorix {

struct ShellRun {
  int exit_status = 0;
  // Set when the shell itself could not start (fatal).
  std::optional<std::string> build_error;
  // Set when the setup hook failed; the window is gone again.
  std::optional<std::string> setup_error;
  // How the window `main` was left, once it has been shown (none when it
  // never was): to keep for the next start.
  std::optional<WindowPlacement> placement;
};

// One file of the embedded document, as the window's own scheme serves it.
struct DocumentFile {
  std::string bytes;
  std::string content_type;
  std::optional<std::string> content_security_policy;  // pages only
};

// The file for a request path of the document's own host (still
// percent-encoded), or why there is none.
using DocumentFiles = std::function<Result<DocumentFile>(std::string_view path)>;

// What the window shows and whom its document talks to.
struct ShellContent {
  DocumentFiles document_file;
  // The program's side of the link to the document of the window `label`,
  // which `view` carries; kept as long as the view is.
  std::function<std::unique_ptr<PageLink>(const std::string& label, PageView view)> open_page_link;
  // The program's icon, for the window.
  IconPngs window_icon;
  // The arguments of every start (argv[0] first): of the first once setup has
  // run, of each later one after its window has come forward.
  std::function<void(const std::vector<std::string>& arguments)> command_line;
  // Whether the first start's window waits hidden until show_main_window
  // (a start at login, with the tray to come back by); may be empty.
  std::function<bool(const std::vector<std::string>& arguments)> start_hidden;
  // Where the last run left the window: it opens there, fitted to the
  // screens it finds, instead of at its first-start size, centred.
  std::optional<WindowPlacement> kept_placement;
  // What the page's view is drawn from (the kept files, the language), read
  // once setup has run: a start picture of another state is not shown.
  std::function<std::string()> kept_state;
};

// A desktop notification; a later one with the same id replaces it.
struct DesktopNotification {
  std::string id;
  std::string title;
  std::string body;
  std::string icon_name;              // the installed themed icon
  IconPngs icon_pngs;                 // the same icon as images, for a program not installed
  std::function<void()> on_activate;  // the user clicked it; on the event loop
  std::function<void()> on_expired;   // the service let it go unread at its time-out; on the event loop
};

// Whether the desktop's notification service took a notification.
enum class NotificationOutcome {
  delivered,
  no_service,  // none on the bus, none could start, or no bus
  refused,     // the service answered with an error
  timed_out,   // the service did not answer in time
};

struct NotificationDelivery {
  NotificationOutcome outcome = NotificationOutcome::no_service;
  std::string detail;  // why not, in the bus's words; empty when delivered
};

// How the window `main` stands, for the caption buttons its document draws.
struct WindowFrameState {
  bool maximized = false;
  // The desktop's order of caption buttons, in GTK's decoration-layout form
  // ("menu:minimize,maximize,close"; commands/caption_layout reads it).
  std::string button_layout;
  bool operator==(const WindowFrameState&) const = default;
};

// What a caption button asks of the window `main`.
enum class WindowAction { minimize, toggle_maximize, close };

class Shell {
 public:
  virtual ~Shell() = default;

  // Runs until the program ends. A second start hands its arguments and
  // working directory to the running instance, which shows and focuses its
  // window, and returns 0 before creating anything. The first start creates
  // the window `main`, then runs `setup` once before the event loop
  // dispatches anything from the document. Called on the process's main
  // thread, which becomes the event loop; the other calls come on that loop.
  virtual ShellRun run(int argc, char** argv, const ShellContent& content, const std::function<Status()>& setup) = 0;

  // Shows the window `main` and gives it the focus; with `restore`, a
  // minimised window is restored first. Does nothing without a window.
  virtual void show_main_window(bool restore) = 0;

  // The next show_main_window comes forward with `token`, the activation token
  // the desktop gave for it (a tray host's, on Wayland), so that the
  // compositor lets the window take the focus. A token that cannot serve
  // there (not Wayland, not a usable token) is ignored.
  virtual void use_activation_token(std::string token) = 0;

  // Ends the event loop; run() then returns `status`.
  virtual void quit(int status) = 0;

  // The frame of the window `main` now; not maximised and no buttons without
  // a window.
  virtual WindowFrameState window_frame() const = 0;

  // Minimises, maximises or restores, or closes the window `main` as the
  // system close command does (the program then ends). Does nothing without
  // a window.
  virtual void control_window(WindowAction action) = 0;

  // `changed` gets the frame's state each time it changes, whoever changed it
  // (the window manager, the desktop's settings, control_window), on the
  // event loop. Called once, before run().
  virtual void watch_window_frame(std::function<void(const WindowFrameState&)> changed) = 0;

  // Shows a notification through the desktop's own notification service and
  // answers once on the event loop whether the service took it. Without one
  // (or before run() has started) the answer is no_service.
  virtual void send_notification(const DesktopNotification& notification,
                                 std::function<void(NotificationDelivery)> done) = 0;

  // Keeps a picture of what the window `main` shows now, for the first frame
  // of the next start (see window/start_picture.h). May do nothing.
  virtual void keep_start_picture() {}

  // The document's own first view is up: a start picture in its place goes.
  virtual void end_start_picture() {}

  // The kept start picture shows what is no longer so (a reset workspace):
  // it goes from the screen and the disk.
  virtual void forget_start_picture() {}
};

}  // namespace quorix
