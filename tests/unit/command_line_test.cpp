// The command line: --help and --version answer without starting anything,
// words after --ask are a question, and the manual lists every option.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/command_line.h"
#include "manifest/manifest.h"

namespace quorix {
namespace {

std::string manual_page() {
  std::ifstream file(std::string(QUORIX_SOURCE_DIR) + "/packaging/quorix-desktop.1");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The manual's spelling of an option: roff wants each hyphen escaped.
std::string in_roff(std::string_view option) {
  std::string escaped;
  for (char c : option) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
  return escaped;
}

TEST(CommandLine, TheManualListsEveryOptionInItsOptionsSection) {
  const std::string page = manual_page();
  const auto options_section = page.find(".SH OPTIONS");
  ASSERT_NE(options_section, std::string::npos) << "the manual has no OPTIONS section";
  const std::string section = page.substr(options_section, page.find(".SH", options_section + 1) - options_section);
  for (const CommandLineOption& option : kCommandLineOptions) {
    EXPECT_NE(section.find(in_roff(option.name)), std::string::npos) << option.name << " is missing from the manual";
  }
}

TEST(CommandLine, HelpAndVersionAnswerAndEveryOtherStartRuns) {
  const std::string version = "quorix-desktop " + std::string(manifest::kProjectVersion) + "\n";
  const std::optional<std::string> runs;
  struct Case {
    std::vector<std::string> arguments;
    std::optional<std::string> reply;
  };
  const std::vector<Case> cases{
      {{"quorix-desktop"}, runs},
      {{"quorix-desktop", "--minimized"}, runs},
      {{"quorix-desktop", "--version"}, version},
      {{"quorix-desktop", "--minimized", "--version"}, version},
      {{"quorix-desktop", "--ask", "what", "does", "--help", "do?"}, runs},
      {{"quorix-desktop", "--ask", "--version"}, runs},
  };
  for (const Case& c : cases) EXPECT_EQ(command_line_reply(c.arguments), c.reply) << c.arguments.back();

  for (const char* help : {"--help", "-h"}) {
    const auto usage = command_line_reply({"quorix-desktop", help});
    ASSERT_TRUE(usage) << help;
    for (const CommandLineOption& option : kCommandLineOptions) {
      EXPECT_NE(usage->find(std::string(option.name)), std::string::npos) << option.name;
      EXPECT_NE(usage->find(std::string(option.summary)), std::string::npos) << option.name;
    }
  }
}

}  // namespace
}  // namespace quorix
