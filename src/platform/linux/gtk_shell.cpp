#include "platform/linux/gtk_shell.h"

#include <gtk/gtk.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "manifest/manifest.h"
#include "platform/linux/glib_ptr.h"
#include "platform/linux/ipc_channel.h"
#include "platform/linux/main_window.h"

namespace quorix {
namespace {

constexpr char kNotificationAction[] = "app.notification";

class GtkShell final : public Shell {
 public:
  explicit GtkShell(Opener& opener) : opener_(opener) {}

  ShellRun run(int argc, char** argv, const ShellContent& content, const std::function<Status()>& setup) override {
    content_ = &content;
    setup_ = &setup;
    const std::string id(manifest::kIdentifier);
    g_set_prgname(id.c_str());
    g_set_application_name(std::string(manifest::kProductName).c_str());
    app_ = glib_adopt(gtk_application_new(id.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE));
    GApplication* app = G_APPLICATION(app_.get());
    g_signal_connect(app, "command-line", G_CALLBACK(on_command_line), this);
    // A click on one of our notifications comes back as this action, with the
    // notification's id.
    g_autoptr(GSimpleAction) clicked = g_simple_action_new("notification", G_VARIANT_TYPE_STRING);
    g_signal_connect(clicked, "activate", G_CALLBACK(on_notification_clicked), this);
    g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(clicked));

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
    ipc_.reset();
    app_.reset();
    if (!outcome_.setup_error && !quit_status_) outcome_.exit_status = status;
    if (quit_status_) outcome_.exit_status = *quit_status_;
    return outcome_;
  }

  void show_main_window(bool restore) override { quorix::show_main_window(main_, restore); }

  void send_notification(const DesktopNotification& notification) override {
    if (!app_) return;
    notification_actions_[notification.id] = notification.on_activate;
    g_autoptr(GNotification) shown = g_notification_new(notification.title.c_str());
    g_notification_set_body(shown, notification.body.c_str());
    g_notification_set_default_action_and_target(shown, kNotificationAction, "s", notification.id.c_str());
    g_application_send_notification(G_APPLICATION(app_.get()), notification.id.c_str(), shown);
  }

  void quit(int status) override {
    quit_status_ = status;
    if (app_) g_application_quit(G_APPLICATION(app_.get()));
  }

 private:
  static std::vector<std::string> arguments_of(GApplicationCommandLine* command_line) {
    int count = 0;
    g_auto(GStrv) given = g_application_command_line_get_arguments(command_line, &count);
    return {given, given + count};
  }

  static void on_notification_clicked(GSimpleAction*, GVariant* id, GtkShell* self) {
    auto it = self->notification_actions_.find(g_variant_get_string(id, nullptr));
    if (it != self->notification_actions_.end() && it->second) it->second();
  }

  static int on_command_line(GApplication* app, GApplicationCommandLine* command_line, GtkShell* self) {
    // The hand-over from a second start: the running window comes forward,
    // and its arguments go to the program (the working directory is not used).
    if (g_application_command_line_get_is_remote(command_line) || self->main_.window) {
      quorix::show_main_window(self->main_, /*restore=*/false);
      if (self->content_->command_line) self->content_->command_line(arguments_of(command_line));
      return 0;
    }
    const ShellContent& content = *self->content_;
    const auto arguments = arguments_of(command_line);
    const bool hidden = content.start_hidden && content.start_hidden(arguments);
    self->main_ = create_main_window(
        GTK_APPLICATION(app), content.assets, self->opener_,
        [&](WebKitWebView* view) {
          self->ipc_ = std::make_unique<IpcChannel>(view, std::string(manifest::kMainWindow.label), content.bridge,
                                                    content.events);
        },
        hidden, {.kept = content.kept_placement, .changed = [self](const WindowPlacement& placement) {
                   self->outcome_.placement = placement;
                 }});
    g_signal_connect(self->main_.window, "destroy", G_CALLBACK(+[](GtkWidget*, GtkShell* shell) {
                       shell->ipc_.reset();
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
    if (content.command_line) content.command_line(arguments);
    return 0;
  }

  Opener& opener_;
  const ShellContent* content_ = nullptr;
  const std::function<Status()>* setup_ = nullptr;
  GlibPtr<GtkApplication> app_;  // while run() runs
  std::unique_ptr<IpcChannel> ipc_;
  std::optional<int> quit_status_;
  std::map<std::string, std::function<void()>> notification_actions_;
  MainWindow main_;
  ShellRun outcome_;
};

}  // namespace

std::unique_ptr<Shell> make_gtk_shell(Opener& opener) { return std::make_unique<GtkShell>(opener); }

}  // namespace quorix
