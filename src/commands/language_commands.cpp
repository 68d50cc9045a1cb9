/*
 * Answers the page with the desktop's language and locale, asking the given function anew at each
 * call on the event loop and copying both values into JSON.
 */
#include "commands/language_commands.h"

#include <utility>

namespace quorix {

void add_language_commands(CommandRegistry& registry, std::function<const DesktopLanguage&()> desktop) {
  registry.add("desktop_language",
               command(RunsOn::event_loop, [desktop = std::move(desktop)](const nlohmann::json&) -> CommandResult {
                 const DesktopLanguage& read = desktop();
                 return nlohmann::ordered_json{{"language", read.language}, {"locale", read.locale}};
               }));
}

}  // namespace quorix
