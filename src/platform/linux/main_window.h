#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>

#include "assets/asset_service.h"
#include "platform/linux/window_geometry.h"
#include "platform/opener.h"

namespace quorix {

// The window `main`: frameless, centred, 1100 x 720 (or as the last run left
// it) and never smaller than 900 x 600, showing the embedded document. Event
// loop only, like all of GTK.
struct MainWindow {
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
};

// `connect` attaches the bridge to the web view before the document loads.
// A `hidden` window loads its document but is not shown until asked.
MainWindow create_main_window(GtkApplication* app, const AssetService& assets, Opener& opener,
                              const std::function<void(WebKitWebView*)>& connect, bool hidden = false,
                              const WindowGeometry& geometry = {});

// Shows the window and gives it the input focus; with `restore`, a minimised
// window is restored first.
void show_main_window(const MainWindow& main, bool restore);

}  // namespace quorix
