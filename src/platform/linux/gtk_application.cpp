// The Linux shell: a GtkApplication on the session bus gives single instance
// per user session and application identifier; the first start owns the
// window `main` and the event loop.

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "app/manifest.h"
#include "platform/linux/dmabuf_guard.h"
#include "platform/linux/ipc_channel.h"
#include "platform/linux/main_window.h"
#include "platform/shell.h"

namespace quorix {
namespace {

class GtkShell : public Shell {
 public:
  GtkShell(const AssetService& assets, const Bridge& bridge, EventHub& events)
      : assets_(assets), bridge_(bridge), events_(events) {}

  ShellRun run(int argc, char** argv, const std::function<Status()>& setup) override {
    guard_against_blank_dmabuf_renderer();
    setup_ = &setup;
    const std::string id(manifest::kIdentifier);
    g_set_prgname(id.c_str());
    g_set_application_name(std::string(manifest::kProductName).c_str());
    GtkApplication* app = gtk_application_new(id.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE);
    app_ = app;
    g_signal_connect(app, "command-line", G_CALLBACK(on_command_line), this);

    // Registering finds out whether another instance runs; a second start
    // then only forwards its command line and working directory.
    GError* error = nullptr;
    if (!g_application_register(G_APPLICATION(app), nullptr, &error)) {
      outcome_.build_error = error ? error->message : "cannot register the application";
      g_clear_error(&error);
      g_object_unref(app);
      outcome_.exit_status = 1;
      return outcome_;
    }
    int status = g_application_run(G_APPLICATION(app), argc, argv);
    ipc_.reset();
    app_ = nullptr;
    g_object_unref(app);
    if (!outcome_.setup_error && !quit_status_) outcome_.exit_status = status;
    if (quit_status_) outcome_.exit_status = *quit_status_;
    return outcome_;
  }

  void show_main_window(bool restore) override { quorix::show_main_window(main_, restore); }

  void quit(int status) override {
    quit_status_ = status;
    if (app_) g_application_quit(G_APPLICATION(app_));
  }

 private:
  static int on_command_line(GApplication* app, GApplicationCommandLine* command_line, GtkShell* self) {
    // The hand-over from a second start: its arguments and working directory
    // are not used; the running window comes forward.
    if (g_application_command_line_get_is_remote(command_line) || self->main_.window) {
      quorix::show_main_window(self->main_, /*restore=*/false);
      return 0;
    }
    self->main_ = create_main_window(GTK_APPLICATION(app), self->assets_, [self](WebKitWebView* view) {
      self->ipc_ = std::make_unique<IpcChannel>(view, "main", self->bridge_, self->events_);
    });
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
    }
    return 0;
  }

  const AssetService& assets_;
  const Bridge& bridge_;
  EventHub& events_;
  GtkApplication* app_ = nullptr;
  std::unique_ptr<IpcChannel> ipc_;
  std::optional<int> quit_status_;
  const std::function<Status()>* setup_ = nullptr;
  MainWindow main_;
  ShellRun outcome_;
};

}  // namespace

std::unique_ptr<Shell> make_platform_shell(const AssetService& assets, const Bridge& bridge, EventHub& events) {
  return std::make_unique<GtkShell>(assets, bridge, events);
}

}  // namespace quorix
