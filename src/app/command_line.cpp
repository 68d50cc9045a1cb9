#include "app/command_line.h"

#include <algorithm>

#include "manifest/manifest.h"

namespace quorix {
namespace {

std::string usage() {
  std::string text = "Usage: quorix-desktop [OPTION]\n\n";
  text += "Opens the ";
  text += manifest::kProductName;
  text += " window and its tray icon; a second start hands its options to the running one.\n\nOptions:\n";
  for (const CommandLineOption& option : kCommandLineOptions) {
    std::string head = "  " + std::string(option.name);
    if (!option.argument.empty()) head += " " + std::string(option.argument);
    head.resize(std::max<std::size_t>(head.size() + 2, 26), ' ');
    text += head + std::string(option.summary) + "\n";
  }
  return text;
}

}  // namespace

std::optional<std::string> command_line_reply(const std::vector<std::string>& arguments) {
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
