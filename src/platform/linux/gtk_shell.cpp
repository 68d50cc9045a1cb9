#include "platform/linux/gtk_shell.h"

#include <gdk/gdkwayland.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "manifest/manifest.h"
#include "platform/linux/activation_handover.h"
#include "platform/linux/activation_token.h"
#include "platform/linux/desktop_notifications.h"
#include "platform/linux/glib_ptr.h"
#include "platform/linux/ipc_channel.h"
#include "platform/linux/main_window.h"
#include "platform/linux/start_picture_overlay.h"
#include "platform/linux/window_controls.h"

namespace quorix {
namespace {

// How long the document waits for the window's first frame (see
// open_document_after_first_frame).
constexpr guint kLongestFirstFrameWaitMs = 200;

class GtkShell final : public Shell {
 public:
  GtkShell(Opener& opener, GtkAppearance& appearance) : opener_(opener), appearance_(appearance) {}

  ShellRun run(int argc, char** argv, const ShellContent& content, const std::function<Status()>& setup) override {
    content_ = &content;
    setup_ = &setup;
    const std::string id(manifest::kIdentifier);
    g_set_prgname(id.c_str());
    // The locale is set already, with numbers in the C form
    // (common/host_language.h): GTK would set all of it again.
    gtk_disable_setlocale();
    g_set_application_name(std::string(manifest::kProductName).c_str());
    app_ = glib_adopt(new_application_forwarding_token(id, G_APPLICATION_HANDLES_COMMAND_LINE,
                                                       take_activation_token_from_environment()));
    GApplication* app = G_APPLICATION(app_.get());
    g_signal_connect(app, "command-line", G_CALLBACK(on_command_line), this);

    // Registering finds out whether another instance runs; a second start
    // then only forwards its command line and working directory.
    g_autoptr(GError) error = nullptr;
    if (!g_application_register(app, nullptr, &error)) {
      outcome_.build_error = error ? error->message : "cannot register the application";
      app_.reset();
      outcome_.exit_status = 1;
      return outcome_;
    }
    int status = g_application_run(app, argc, argv);
    notifications_.reset();
    ipc_.reset();
    app_.reset();
    if (!outcome_.setup_error && !quit_status_) outcome_.exit_status = status;
    if (quit_status_) outcome_.exit_status = *quit_status_;
    return outcome_;
  }

  void show_main_window(bool restore) override { present(restore); }

  // The next show_main_window hands `token` to the compositor (see
  // main_window.h): give it right before the show it came for.
  void take_activation_token(std::string token) { activation_token_ = std::move(token); }

  // An xdg_activation_v1 token is nothing to an X window manager; and one
  // that cannot go in a Wayland message would cost the display.
  void use_activation_token(std::string token) override {
    GdkDisplay* display = gdk_display_get_default();
    const bool wayland = display && GDK_IS_WAYLAND_DISPLAY(display);
    if (wayland && usable_activation_token(token)) take_activation_token(std::move(token));
  }

  WindowFrameState window_frame() const override {
    return main_.window ? read_window_frame(main_.window) : WindowFrameState{};
  }

  void control_window(WindowAction action) override {
    if (main_.window) apply_window_action(main_.window, action);
  }

  void watch_window_frame(std::function<void(const WindowFrameState&)> changed) override {
    frame_changed_ = std::move(changed);
  }

  void send_notification(const DesktopNotification& notification,
                         std::function<void(NotificationDelivery)> done) override {
    if (!app_) return done({NotificationOutcome::no_service, "the program is not running"});
    if (!notifications_) {
      // The application's own connection: registered, so asking for it never waits.
      notifications_ = std::make_unique<DesktopNotifications>(
          g_application_get_dbus_connection(G_APPLICATION(app_.get())),
          [this](std::string token) { take_activation_token(std::move(token)); });
    }
    notifications_->send(notification, std::move(done));
  }

  void keep_start_picture() override {
    if (start_picture_) start_picture_->keep();
  }

  void end_start_picture() override {
    if (start_picture_) start_picture_->end();
  }

  void forget_start_picture() override {
    if (start_picture_) start_picture_->forget();
  }

  void quit(int status) override {
    quit_status_ = status;
    if (app_) g_application_quit(G_APPLICATION(app_.get()));
  }

 private:
  // Copies the strings, program name included, before the array is freed on return.
  static std::vector<std::string> arguments_of(GApplicationCommandLine* command_line) {
    int count = 0;
    g_auto(GStrv) given = g_application_command_line_get_arguments(command_line, &count);
    return {given, given + count};
  }

  static int on_command_line(GApplication* app, GApplicationCommandLine* command_line, GtkShell* self) {
    // The hand-over from a second start: the running window comes forward,
    // and its arguments go to the program (the working directory is not used).
    // The start's token is good for one show, so the window comes forward
    // once: by the arguments' own show (--ask restores it), else here.
    if (g_application_command_line_get_is_remote(command_line) || self->main_.window) {
      self->activation_token_ = activation_token_of(app, command_line);
      const unsigned shows = self->shows_;
      if (self->content_->command_line) self->content_->command_line(arguments_of(command_line));
      if (self->shows_ == shows) self->present(/*restore=*/false);
      return 0;
    }
    const ShellContent& content = *self->content_;
    const auto arguments = arguments_of(command_line);
    const bool hidden = content.start_hidden && content.start_hidden(arguments);
    // The launcher's token is for the window this start shows; one that
    // waits hidden comes forward later by a token of its own.
    const std::string token = activation_token_of(app, command_line);
    if (!hidden) use_activation_token_next(token);
    // With no picture to show first, the document starts loading before
    // anything else: the web process takes longest to start.
    std::error_code no_picture;
    const bool may_show_picture = !hidden && std::filesystem::exists(start_picture_file(), no_picture);
    WebKitWebView* early_view = may_show_picture ? nullptr : self->load_document();
    // The desktop's form is known before the window's first frame.
    self->appearance_.start(g_application_get_dbus_connection(app));
    self->main_ = create_main_window(
        GTK_APPLICATION(app), content.window_icon, self->appearance_,
        {.kept = content.kept_placement,
         .changed = [self](const WindowPlacement& placement) { self->outcome_.placement = placement; }});
    if (early_view) add_document_view(self->main_, early_view, self->appearance_);
    if (self->frame_changed_) attach_frame_watch(self->main_.window, self->frame_changed_);
    g_signal_connect(self->main_.window, "destroy", G_CALLBACK(+[](GtkWidget*, GtkShell* shell) {
                       shell->stop_waiting_for_first_frame();
                       shell->ipc_.reset();
                       shell->start_picture_.reset();
                       shell->main_ = MainWindow{};
                     }),
                     self);
    if (auto done = (*self->setup_)(); !done) {
      self->outcome_.setup_error = done.error();
      self->outcome_.exit_status = 1;
      gtk_widget_destroy(GTK_WIDGET(self->main_.window));
      g_application_quit(app);
      return 0;
    }
    // Still before the window's first frame: a start picture that fits is in it.
    self->start_picture_ =
        std::make_unique<StartPictureOverlay>(self->main_.window, start_picture_file(), content.kept_state);
    if (early_view) self->start_picture_->use_view(early_view);
    if (!early_view && self->start_picture_->show_kept()) {
      // The picture needs no web view: the window shows it first, and the
      // web view (whose making blocks the event loop for tens of
      // milliseconds) is made once that frame is drawn.
      reveal_main_window(self->main_, hidden);
      self->open_document_after_first_frame();
    } else {
      if (!early_view) self->open_document();
      reveal_main_window(self->main_, hidden);
    }
    if (content.command_line) content.command_line(arguments);
    return 0;
  }

  // The web view with the bridge attached, its document starting to load.
  WebKitWebView* load_document() {
    const ShellContent& content = *content_;
    return start_document_view(content.document_file, opener_, [this, &content](WebKitWebView* view) {
      ipc_ = std::make_unique<IpcChannel>(view, [&content](PageView page_view) {
        return content.open_page_link(std::string(manifest::kMainWindow.label), std::move(page_view));
      });
    });
  }

  // Makes the web view, starts its document loading and puts it in the window.
  void open_document() {
    WebKitWebView* view = load_document();
    add_document_view(main_, view, appearance_);
    if (start_picture_) start_picture_->use_view(view);
  }

  // Once the window's first frame is drawn; or soon anyway, for a window
  // that is not drawn (minimised, or on a display that never asks).
  void open_document_after_first_frame() {
    first_draw_ = g_signal_connect_after(main_.window, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, GtkShell* self) {
                                           self->open_document_soon();
                                           return FALSE;
                                         }),
                                         this);
    document_timer_ = g_timeout_add(
        kLongestFirstFrameWaitMs,
        +[](gpointer data) -> gboolean {
          auto* self = static_cast<GtkShell*>(data);
          self->document_timer_ = 0;
          self->stop_waiting_for_first_frame();
          self->open_document();
          return G_SOURCE_REMOVE;
        },
        this);
  }

  // After the frame being drawn is on its way to the screen.
  void open_document_soon() {
    stop_waiting_for_first_frame();
    document_timer_ = g_idle_add(
        +[](gpointer data) -> gboolean {
          auto* self = static_cast<GtkShell*>(data);
          self->document_timer_ = 0;
          self->open_document();
          return G_SOURCE_REMOVE;
        },
        this);
  }

  void stop_waiting_for_first_frame() {
    if (first_draw_) g_signal_handler_disconnect(main_.window, std::exchange(first_draw_, 0));
    if (document_timer_) g_source_remove(std::exchange(document_timer_, 0));
  }

  void present(bool restore) {
    ++shows_;
    quorix::show_main_window(main_, restore, std::exchange(activation_token_, {}));
  }

  Opener& opener_;
  GtkAppearance& appearance_;
  const ShellContent* content_ = nullptr;
  const std::function<Status()>* setup_ = nullptr;
  GlibPtr<GtkApplication> app_;  // while run() runs
  std::unique_ptr<IpcChannel> ipc_;
  std::optional<int> quit_status_;
  std::string activation_token_;  // for the next show_main_window
  unsigned shows_ = 0;
  std::function<void(const WindowFrameState&)> frame_changed_;
  std::unique_ptr<DesktopNotifications> notifications_;
  std::unique_ptr<StartPictureOverlay>
      start_picture_;  // while the window lives  // from the first notification until run() ends
  MainWindow main_;
  gulong first_draw_ = 0;     // while the document waits for the window's first frame
  guint document_timer_ = 0;  // likewise
  ShellRun outcome_;
};

}  // namespace

std::unique_ptr<Shell> make_gtk_shell(Opener& opener, GtkAppearance& appearance) {
  return std::make_unique<GtkShell>(opener, appearance);
}

}  // namespace quorix
