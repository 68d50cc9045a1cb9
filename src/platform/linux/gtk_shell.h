#pragma once

#include "platform/linux/gtk_appearance.h"
#include "platform/opener.h"
#include "platform/shell.h"

namespace quorix {

// A GtkApplication on the session bus: single instance per user session and
// application identifier; the first start owns the window `main` and the
// event loop. Outside addresses the document opens go to `opener`, which
// must outlive the shell, as must `appearance`, which draws the window's form. run() is called on the process's main
// thread, which runs the event loop until it returns; show_main_window() and quit() are called on the event loop.
std::unique_ptr<Shell> make_gtk_shell(Opener& opener, GtkAppearance& appearance);

}  // namespace quorix
