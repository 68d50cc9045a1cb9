// The reference the program is measured against: the least a WebKitGTK page
// host can be. One window, one web view, the built document read from disk
// on a custom scheme, and an optional script run before the page's own
// (the bench's stand-in for a host bridge). No background colour, no
// settings: WebKit's defaults throughout, but for --direct, which draws on
// the CPU straight into the window (hardware acceleration never), as the
// program does on a machine without a GPU render node.
//
// usage: minimal_host [--direct] DOCUMENT_FOLDER [START_SCRIPT]
#include <string.h>
#include <webkit2/webkit2.h>

static const char* document_folder;

static const char* type_of(const char* path) {
  if (g_str_has_suffix(path, ".html")) return "text/html";
  if (g_str_has_suffix(path, ".js")) return "text/javascript";
  if (g_str_has_suffix(path, ".css")) return "text/css";
  if (g_str_has_suffix(path, ".woff2")) return "font/woff2";
  return "application/octet-stream";
}

static void serve(WebKitURISchemeRequest* request, gpointer unused) {
  (void)unused;
  const char* path = webkit_uri_scheme_request_get_path(request);
  if (!path || strcmp(path, "/") == 0) path = "/index.html";
  g_autofree char* file = g_build_filename(document_folder, path, NULL);
  g_autofree char* contents = NULL;
  gsize length = 0;
  g_autoptr(GError) error = NULL;
  if (strstr(path, "..") || !g_file_get_contents(file, &contents, &length, &error)) {
    g_autoptr(GError) missing = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, path);
    webkit_uri_scheme_request_finish_error(request, missing);
    return;
  }
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_data(g_steal_pointer(&contents), (gssize)length, g_free);
  webkit_uri_scheme_request_finish(request, stream, (gint64)length, type_of(path));
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const gboolean direct = argc > 1 && strcmp(argv[1], "--direct") == 0;
  if (direct) {
    argv++;
    argc--;
  }
  if (argc < 2) return 2;
  document_folder = argv[1];
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "bench", serve, NULL, NULL);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(webkit_web_context_get_security_manager(context), "bench");

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_autofree char* script = NULL;
  if (argc > 2 && g_file_get_contents(argv[2], &script, NULL, NULL)) {
    webkit_user_content_manager_add_script(
        content, webkit_user_script_new(script, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, NULL, NULL));
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "minimal host");
  gtk_window_set_default_size(GTK_WINDOW(window), 1100, 720);
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
  if (direct) {
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bench://app/index.html");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
