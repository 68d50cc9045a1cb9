#pragma once
// How the launcher's activation token travels with GtkApplication's single
// instance (see activation_token.h): a second start sends it along with its
// command line, and the running instance brings its window forward with it.

#include <gtk/gtk.h>

#include <optional>
#include <string>

namespace quorix {

// A GtkApplication whose hand-over also carries `launch_token` (this start's
// XDG_ACTIVATION_TOKEN) as "activation-token", the key GLib 2.76 and GTK 4
// send themselves; GTK 3.24 sends only DESKTOP_STARTUP_ID, as
// "desktop-startup-id". Once Debian's GLib and GTK send it, this can go.
GtkApplication* new_application_forwarding_token(const std::string& id, GApplicationFlags flags,
                                                 std::optional<std::string> launch_token);

// The token for the show a command line asks for: a second start's, from its
// platform data; for the first start's own command line, the launch token
// given above, once (a later show has to come by its own). "" for none.
std::string activation_token_of(GApplication* app, GApplicationCommandLine* command_line);

}  // namespace quorix
