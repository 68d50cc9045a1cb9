#pragma once
// The start picture (window/start_picture.h) of the window `main`: kept in
// the user's cache folder when the page asks, and drawn over the web view in
// the first frames of the next start, with its time, until the page's own
// first view is up. Event loop only.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "window/start_picture.h"

namespace quorix {

class StartPictureOverlay {
 public:
  // `kept_state` gives what the page's view is drawn from, once the
  // program's files are loaded.
  StartPictureOverlay(GtkWindow* window, std::filesystem::path file, std::function<std::string()> kept_state);
  ~StartPictureOverlay();
  StartPictureOverlay(const StartPictureOverlay&) = delete;
  StartPictureOverlay& operator=(const StartPictureOverlay&) = delete;

  // Draws the kept picture over the window until end(), if it is still true
  // to the page; a picture that is not is deleted. Before the first frame.
  // Whether it is shown.
  bool show_kept();

  // The web view the window shows, which keep() takes its pictures of.
  void use_view(WebKitWebView* view) { view_ = view; }

  // The page's own first view is up (or the user acts): the picture goes.
  void end();

  // Keeps a picture of what the web view shows now, for the next start.
  void keep();

  // The kept picture is no longer true: it goes from the screen and the disk,
  // and the next keep() is not held back.
  void forget();

 private:
  static gboolean on_draw(GtkWidget* widget, cairo_t* cr, StartPictureOverlay* self);
  static gboolean on_input(GtkWidget* widget, GdkEvent* event, StartPictureOverlay* self);
  void draw(cairo_t* cr);
  bool light_picture() const;
  void stored(cairo_surface_t* surface);

  GtkWindow* window_;
  WebKitWebView* view_ = nullptr;
  std::filesystem::path file_;
  std::function<std::string()> kept_state_;
  std::optional<StartPicture> showing_;
  cairo_surface_t* surface_ = nullptr;  // over showing_'s pixels
  std::string label_;
  gulong draw_handler_ = 0;
  gulong key_handler_ = 0;
  gulong button_handler_ = 0;
  guint give_up_ = 0;
  gint64 last_kept_ = 0;
  GCancellable* snapshot_ = nullptr;
};

// Where the start picture is kept: the user's cache folder, in the program's own.
std::filesystem::path start_picture_file();

}  // namespace quorix
