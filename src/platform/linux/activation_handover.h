#pragma once
// How the launcher's activation token travels with GtkApplication's single
// instance (see activation_token.h): a second start sends it along with its
// command line, and the running instance brings its window forward with it.

#include <gtk/gtk.h>

#include <optional>
#include <string>

namespace quorix {

// A GtkApplication whose hand-over also carries `launch_token` (this start's
// XDG_ACTIVATION_TOKEN) as "activation-token", the name it has in the
// platform data of org.freedesktop.Application. GTK 3.24 sends only
// DESKTOP_STARTUP_ID, as "desktop-startup-id"; GTK 4 sends both, and with
// it this can go.
GtkApplication* new_application_forwarding_token(const std::string& id, GApplicationFlags flags,
                                                 std::optional<std::string> launch_token);

// The token for the show a command line asks for, "" for none: a second
// start's, from its platform data; the first start's, the launch token given
// above, once: the first window is the show it was given for.
std::string activation_token_of(GApplication* app, GApplicationCommandLine* command_line);

}  // namespace quorix
