/*
 * Settles whether a start only prints: --help and --version yield their text, while other
 * arguments, unknown ones included, yield nothing and the program runs.
 */
#include "app/command_line.h"

#include <algorithm>

#include "common/translation.h"
#include "manifest/manifest.h"

namespace quorix {
namespace {

std::string usage() {
  std::string text = translated("Usage: quorix-desktop [OPTION]") + "\n\n";
  text += fill_in(translated("Opens the {product} window and its tray icon; a second start hands its options to the "
                             "running one."),
                  {{"product", std::string(manifest::kProductName)}});
  text += "\n\n" + translated("Options:") + "\n";
  for (const CommandLineOption& option : kCommandLineOptions) {
    std::string head = "  " + std::string(option.name);
    if (!option.argument.empty()) head += " " + std::string(option.argument);
    // Summaries line up at column 26, or two spaces past a longer head: "  --ask [QUESTION...]" is
    // 21 characters, so it is padded to 26.
    head.resize(std::max<std::size_t>(head.size() + 2, 26), ' ');
    text += head + translated(option.summary) + "\n";
  }
  return text;
}

}  // namespace

std::optional<std::string> command_line_reply(const std::vector<std::string>& arguments) {
  // Begins at 1, past the program's name; the first match wins, so "--version --help" prints the
  // version.
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--ask") break;  // the rest is a question
    if (argument == "--help" || argument == "-h") return usage();
    if (argument == "--version") {
      return std::string("quorix-desktop ") + std::string(manifest::kProjectVersion) + "\n";
    }
  }
  return std::nullopt;
}

}  // namespace quorix
