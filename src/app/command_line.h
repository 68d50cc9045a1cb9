#pragma once
// The options the program accepts on its command line, in one table that
// `--help` prints and the manual page must list. Arguments after "--ask"
// are the question's words, never options.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/translation.h"
#include "platform/autostart.h"

namespace quorix {

struct CommandLineOption {
  std::string_view name;      // "--ask"
  std::string_view argument;  // what follows it, "" for none
  std::string_view summary;   // one line for --help, shown through translated()
};

inline constexpr std::array<CommandLineOption, 4> kCommandLineOptions{{
    {"--ask", "[QUESTION...]",
     N_("open Ask in the running window (starting it if needed), asking QUESTION when given")},
    {kLoginStartArgument, "",
     N_("start hidden behind the tray icon, as the login item does (the window shows without a tray)")},
    {"--help", "", N_("print this help and end")},
    {"--version", "", N_("print the version and end")},
}};

// What a start prints instead of running, when it asks only for the help or
// the version; nothing when the program should run.
std::optional<std::string> command_line_reply(const std::vector<std::string>& arguments);

}  // namespace quorix
