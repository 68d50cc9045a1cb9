#pragma once
// The page's door to the desktop's language:
//   desktop_language  {}: {"language": "de", "locale": "de-DE"}, the desktop's
//                     language among ours ("de", "fr", "en") and its locale
//                     for formatting, as read at start (common/host_language.h).
// The page shows the preference `language` when it names one, else this.

#include <functional>

#include "bridge/command_registry.h"
#include "common/host_language.h"

namespace quorix {

// `desktop` is asked at each call (tests give their own).
void add_language_commands(CommandRegistry& registry,
                           std::function<const DesktopLanguage&()> desktop = desktop_language);

}  // namespace quorix
