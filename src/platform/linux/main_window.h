#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "platform/linux/gtk_appearance.h"
#include "platform/linux/window_geometry.h"
#include "platform/opener.h"
#include "platform/shell.h"

namespace quorix {

// The window `main`: frameless, centred, 1100 x 720 (or as the last run left
// it) and never smaller than 900 x 600, showing the embedded document. Event
// loop only, like all of GTK.
struct MainWindow {
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
};

// The document's web view, with the bridge `connect` attaches and the
// document already loading: the web process starts (the longest step of a
// start) as soon as it is made.
WebKitWebView* start_document_view(const DocumentFiles& files, Opener& opener,
                                   const std::function<void(WebKitWebView*)>& connect);

// The window, not yet shown and not yet with its view; `appearance` paints
// it in the form shown.
MainWindow create_main_window(GtkApplication* app, const IconPngs& icon, GtkAppearance& appearance,
                              const WindowGeometry& geometry = {});

// Puts `view` in the window, painted in the form shown; a window already
// shown shows it at once.
void add_document_view(MainWindow& main, WebKitWebView* view, GtkAppearance& appearance);

// Shows the window for the first time; a `hidden` one is made ready to show
// but waits until asked.
void reveal_main_window(const MainWindow& main, bool hidden);

// Shows the window and gives it the input focus; with `restore`, a minimised
// window is restored first. `activation_token`, where the desktop gave one
// for this very show (a launcher's, a notification click's), is what lets a
// Wayland compositor hand over the focus; without one GTK asks for a token
// of its own, which compositors refuse to a program the user is not in.
void show_main_window(const MainWindow& main, bool restore, const std::string& activation_token = {});

// Makes the next present of a window on the default display use `token`
// (see show_main_window), for a window about to be created and shown.
void use_activation_token_next(const std::string& token);

}  // namespace quorix
