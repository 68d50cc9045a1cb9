/*
 * Opens a native chooser for files or a folder and returns at once; the answer reaches `done`
 * later, from the "response" handler, as a list of local paths.
 */
#include "platform/linux/gtk_folder_picker.h"

#include <gtk/gtk.h>

#include "platform/linux/glib_callback.h"

namespace quorix {

void GtkFolderPicker::show(const FolderPickerOptions& options, std::function<void(std::vector<std::string>)> done) {
  // Stays null when no GTK application is the default or it has no window; the chooser then opens
  // without a parent.
  GtkWindow* parent = nullptr;
  if (GApplication* app = g_application_get_default(); app && GTK_IS_APPLICATION(app)) {
    parent = gtk_application_get_active_window(GTK_APPLICATION(app));
  }
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      options.title.empty() ? nullptr : options.title.c_str(), parent,
      options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), options.multiple);
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  connect_callback(dialog, "response", [done = std::move(done)](GtkNativeDialog* chooser, gint response) {
    std::vector<std::string> paths;
    // Any other response, such as cancel, leaves the list empty, and `done` still runs.
    if (response == GTK_RESPONSE_ACCEPT) {
      GSList* files = gtk_file_chooser_get_files(GTK_FILE_CHOOSER(chooser));
      for (GSList* item = files; item; item = item->next) {
        // An item without a local path gives null and is skipped: two chosen, one of them without
        // a path, yield one entry.
        if (g_autofree char* path = g_file_get_path(G_FILE(item->data))) paths.emplace_back(path);
      }
      // The caller owns both the list and a reference on each file, so both are freed here.
      g_slist_free_full(files, g_object_unref);
    }
    // The chooser's only reference, taken at its creation: it goes, with this
    // handler, once the signal has been delivered.
    g_object_unref(chooser);
    done(std::move(paths));
  });
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace quorix
