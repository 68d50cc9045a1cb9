/*
 * Asks for a file name to save under and returns at once; the "response" handler later passes
 * `done` the chosen path, or nothing. No file is written here.
 */
#include "platform/linux/gtk_save_dialog.h"

#include <gtk/gtk.h>

#include "platform/linux/glib_callback.h"

namespace quorix {

void GtkSaveDialog::show(const SaveDialogOptions& options, std::function<void(std::optional<std::string>)> done) {
  GtkWindow* parent = nullptr;
  if (GApplication* app = g_application_get_default(); app && GTK_IS_APPLICATION(app)) {
    parent = gtk_application_get_active_window(GTK_APPLICATION(app));
  }
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(options.title.empty() ? nullptr : options.title.c_str(),
                                                             parent, GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  // The chooser itself asks before an existing file is accepted, so `done` may receive the path of
  // a file that already exists.
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  // Sets the text of the name field, which need not name an existing file; an empty suggestion
  // leaves the field alone.
  if (!options.suggested_name.empty()) gtk_file_chooser_set_current_name(chooser, options.suggested_name.c_str());
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  connect_callback(dialog, "response", [done = std::move(done)](GtkNativeDialog* native, gint response) {
    // Stays empty on cancel, and also when the accepted choice has no local file name, so `done`
    // cannot tell the two apart.
    std::optional<std::string> path;
    if (response == GTK_RESPONSE_ACCEPT) {
      if (g_autofree char* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(native))) path = chosen;
    }
    // The dialog's only reference, taken at its creation: it goes, with this
    // handler, once the signal has been delivered.
    g_object_unref(native);
    done(std::move(path));
  });
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace quorix
