#include "common/host_language.h"

#include <gtest/gtest.h>
#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "bridge/command_registry.h"
#include "commands/language_commands.h"
#include "commands/notification_commands.h"
#include "common/translation.h"
#include "tray/tray_menu.h"

namespace quorix {
namespace {

TEST(HostLanguage, TheDesktopsLanguageIsReadAsGettextReadsIt) {
  using Environment = std::map<std::string, std::string>;
  const struct {
    Environment environment;
    DesktopLanguage expected;
  } cases[] = {
      {{{"LANG", "de_DE.UTF-8"}}, {"de", "de-DE"}},
      {{{"LANGUAGE", "fr:de"}, {"LANG", "de_DE.UTF-8"}}, {"fr", "de-DE"}},
      // The first of ours in the list, past the ones we lack.
      {{{"LANGUAGE", "pt_BR:de_AT:fr"}, {"LANG", "pt_BR.UTF-8"}}, {"de", "pt-BR"}},
      {{{"LANGUAGE", "en_GB:de"}, {"LANG", "de_DE.UTF-8"}}, {"en", "de-DE"}},
      // An empty LANGUAGE counts as unset.
      {{{"LANGUAGE", ""}, {"LANG", "fr_CH.UTF-8"}}, {"fr", "fr-CH"}},
      // Under C or POSIX gettext ignores LANGUAGE.
      {{{"LANGUAGE", "fr"}, {"LANG", "C"}}, {"en", "en-US"}},
      {{{"LANGUAGE", "de"}, {"LC_ALL", "POSIX"}, {"LANG", "fr_FR.UTF-8"}}, {"en", "en-US"}},
      {{{"LANGUAGE", "de"}}, {"en", "en-US"}},
      {{{"LANGUAGE", "de"}, {"LANG", "C.UTF-8"}}, {"de", "en-US"}},
      // LC_ALL, then LC_MESSAGES, then LANG; the formats by LC_NUMERIC, then LC_TIME.
      {{{"LC_ALL", "fr_BE.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}, {"LANG", "en_US.UTF-8"}}, {"fr", "fr-BE"}},
      {{{"LC_MESSAGES", "de_CH.UTF-8"}, {"LANG", "fr_FR.UTF-8"}}, {"de", "fr-FR"}},
      {{{"LC_NUMERIC", "de_AT.UTF-8"}, {"LC_TIME", "fr_FR.UTF-8"}, {"LANG", "en_GB.UTF-8"}}, {"en", "de-AT"}},
      {{{"LC_TIME", "fr_CA.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, {"de", "fr-CA"}},
      {{{"LANG", "de_DE.UTF-8@euro"}}, {"de", "de-DE"}},
      {{{"LANG", "fr"}}, {"fr", "fr"}},
      {{{"LANG", "es_419.UTF-8"}}, {"en", "es-419"}},
      {{{"LANG", "pt_BR.UTF-8"}}, {"en", "pt-BR"}},
      {{{"LANG", "C"}}, {"en", "en-US"}},
      {{{"LANG", "C.UTF-8"}}, {"en", "en-US"}},
      {{{"LANG", "nonsense!"}}, {"en", "en-US"}},
      {{}, {"en", "en-US"}},
  };
  for (const auto& c : cases) {
    const auto read = read_desktop_language([&](const char* name) -> const char* {
      auto found = c.environment.find(name);
      return found == c.environment.end() ? nullptr : found->second.c_str();
    });
    std::string described;
    for (const auto& [name, value] : c.environment) described += name + "=" + value + " ";
    EXPECT_EQ(read.language, c.expected.language) << described;
    EXPECT_EQ(read.locale, c.expected.locale) << described;
  }
}

TEST(HostLanguage, DesktopLanguageAnswersTheDesktopsLanguageAndLocale) {
  CommandRegistry registry;
  const DesktopLanguage desktop{"fr", "fr-CH"};
  add_language_commands(registry, [&desktop]() -> const DesktopLanguage& { return desktop; });
  const Command* command = registry.find("desktop_language");
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->access, Access::every_window);
  std::optional<CommandResult> answer;
  command->run(nlohmann::json::object(), [&](CommandResult result) { answer = std::move(result); });
  ASSERT_TRUE(answer && *answer);
  EXPECT_EQ(answer->value().dump(), R"({"language":"fr","locale":"fr-CH"})");
}

TEST(HostLanguage, FillInPutsEachValueWhereTheTextNamesIt) {
  EXPECT_EQ(fill_in("{product} : {reason} ({reason})", {{"product", "Quorix"}, {"reason", "{product}"}}),
            "Quorix : {product} ({product})");
  EXPECT_EQ(fill_in("no marks", {{"count", "3"}}), "no marks");
}

// The texts as a German and a French desktop see them, from the catalogues
// the build compiled (this process only: the environment is put back).
class HostTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* language = std::getenv("LANGUAGE")) kept_language_ = language;
    std::setlocale(LC_MESSAGES, "C.UTF-8");
    bindtextdomain(kTextDomain, QUORIX_BINARY_DIR "/locale");
    bind_textdomain_codeset(kTextDomain, "UTF-8");
  }
  void TearDown() override {
    use("en");
    if (kept_language_)
      setenv("LANGUAGE", kept_language_->c_str(), 1);
    else
      unsetenv("LANGUAGE");
    std::setlocale(LC_MESSAGES, "C");
  }
  static void use(const char* language) {
    setenv("LANGUAGE", language, 1);
    textdomain(kTextDomain);  // what gettext found before is stale
  }
  std::optional<std::string> kept_language_;
};

TEST_F(HostTexts, TheTrayAndTheNoticeSpeakTheLanguageInUse) {
  const struct {
    const char* language;
    std::vector<std::string> menu;
    std::string tooltip, one, many;
  } cases[] = {
      {"en",
       {"Open Quorix", "Ask Quorix", "View Morning Briefing", "Sync Now", "", "Quit Quorix"},
       "Quorix — your company's memory",
       "1 item needs your attention.",
       "12,345 items need your attention."},
      {"de",
       {"Quorix öffnen", "Quorix fragen", "Morgenbriefing ansehen", "Jetzt synchronisieren", "", "Quorix beenden"},
       "Quorix – das Gedächtnis Ihrer Firma",
       "1 Eintrag braucht Ihre Aufmerksamkeit.",
       "12.345 Einträge brauchen Ihre Aufmerksamkeit."},
      {"fr",
       {"Ouvrir Quorix", "Interroger Quorix", "Voir le briefing du matin", "Synchroniser maintenant", "",
        "Quitter Quorix"},
       "Quorix — la mémoire de votre entreprise",
       "1 élément demande votre attention.",
       "12\u202f345 éléments demandent votre attention."},
  };
  for (const auto& c : cases) {
    use(c.language);
    const TraySpec spec = quorix_tray_spec({});
    std::vector<std::string> labels;
    for (const auto& entry : spec.menu) labels.push_back(entry.label);
    EXPECT_EQ(labels, c.menu) << c.language;
    EXPECT_EQ(spec.tooltip, c.tooltip) << c.language;
    EXPECT_EQ(spec.title, "Quorix Desktop") << "the product's name stays";
    EXPECT_EQ(briefing_ready_body(1), c.one) << c.language;
    EXPECT_EQ(briefing_ready_body(12345), c.many) << c.language;
  }
  // French takes the singular for none too, but none has a text of its own.
  use("fr");
  EXPECT_EQ(briefing_ready_body(0), "Rien ne demande votre attention.");
}

TEST(HostLanguage, ThePreferenceChoosesOneOfOursElseTheDesktops) {
  // Not started here, so the desktop reads as English and nothing is set.
  EXPECT_EQ(desktop_language().language, "en");
  EXPECT_FALSE(use_host_language("system"));
  EXPECT_TRUE(use_host_language("de"));
  EXPECT_EQ(host_language_in_use(), "de");
  EXPECT_FALSE(use_host_language("de"));
  EXPECT_TRUE(use_host_language("klingon"));  // unknown: the desktop's
  EXPECT_EQ(host_language_in_use(), "en");
}

}  // namespace
}  // namespace quorix
