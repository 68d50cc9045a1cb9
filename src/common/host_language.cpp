#include "common/host_language.h"

#include <libintl.h>

#include <array>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "common/translation.h"

namespace quorix {
namespace {

constexpr std::array<std::string_view, 3> kOurLanguages{"de", "fr", "en"};

const char* first_set(const EnvironmentLookup& environment, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* value = environment(name);
    if (value && *value) return value;
  }
  return nullptr;
}

bool is_c_locale(std::string_view name) { return name.empty() || name == "C" || name == "POSIX"; }

// "de_DE.UTF-8@euro" → "de"; lower case.
std::string language_part(std::string_view name) {
  std::string language(name.substr(0, name.find_first_of("_.@")));
  for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return language;
}

bool all_of(std::string_view text, int (*is)(int)) {
  for (char c : text)
    if (!is(static_cast<unsigned char>(c))) return false;
  return !text.empty();
}

// "de_DE.UTF-8" → "de-DE", "fr" → "fr"; "en-US" for C, POSIX or a name
// that is not a language and region.
std::string locale_tag(std::string_view name) {
  constexpr std::string_view kDefault = "en-US";
  name = name.substr(0, name.find_first_of(".@"));
  if (is_c_locale(name)) return std::string(kDefault);
  const auto underscore = name.find('_');
  std::string language = language_part(name);
  if (language.size() < 2 || language.size() > 3 || !all_of(language, std::isalpha)) return std::string(kDefault);
  if (underscore == std::string_view::npos) return language;
  std::string region(name.substr(underscore + 1));
  const bool letters = region.size() == 2 && all_of(region, std::isalpha);
  const bool digits = region.size() == 3 && all_of(region, std::isdigit);
  if (!letters && !digits) return language;
  for (char& c : region) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return language + "-" + region;
}

std::string language_from_list(std::string_view list) {
  while (!list.empty()) {
    const auto colon = list.find(':');
    std::string language = language_part(list.substr(0, colon));
    for (std::string_view ours : kOurLanguages)
      if (language == ours) return language;
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  return "en";
}

// The catalogue folder: <program's folder>/locale in a build folder (the
// build puts the compiled catalogues there), else where they are installed.
std::string catalogue_folder() {
  std::error_code failed;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (!failed) {
    const auto beside = program.parent_path() / "locale";
    if (std::filesystem::exists(beside / "de" / "LC_MESSAGES" / (std::string(kTextDomain) + ".mo"), failed)) {
      return beside.string();
    }
  }
  return QUORIX_LOCALE_DIR;
}

struct LanguageState {
  DesktopLanguage desktop{"en", "en-US"};
  std::string in_use = "en";
  bool started = false;
};

LanguageState& state() {
  static LanguageState language;
  return language;
}

// gettext reads LANGUAGE on every lookup; textdomain() tells it the
// catalogues it found before are stale.
void set_language_variable(const std::string& language) {
  setenv("LANGUAGE", language.c_str(), 1);
  textdomain(kTextDomain);
}

}  // namespace

DesktopLanguage read_desktop_language(const EnvironmentLookup& environment) {
  const char* messages = first_set(environment, {"LC_ALL", "LC_MESSAGES", "LANG"});
  const char* list = environment("LANGUAGE");
  const bool language_counts = messages && !is_c_locale(messages) && list && *list;
  DesktopLanguage desktop;
  desktop.language = language_from_list(language_counts ? list : (messages ? messages : ""));
  const char* formats = first_set(environment, {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LANG"});
  desktop.locale = locale_tag(formats ? formats : "");
  return desktop;
}

void start_host_language() {
  LanguageState& language = state();
  language.desktop = read_desktop_language([](const char* name) { return std::getenv(name); });
  language.started = true;
  std::setlocale(LC_ALL, "");
  // A desktop locale that is not installed leaves C, where gettext ignores
  // LANGUAGE: C.UTF-8 (built into glibc) has C's messages and lets it count,
  // so our catalogues work without the desktop's locale being generated.
  const char* messages = std::setlocale(LC_MESSAGES, nullptr);
  if (!messages || is_c_locale(messages)) std::setlocale(LC_MESSAGES, "C.UTF-8");
  const char* characters = std::setlocale(LC_CTYPE, nullptr);
  if (!characters || is_c_locale(characters)) std::setlocale(LC_CTYPE, "C.UTF-8");
  std::setlocale(LC_NUMERIC, "C");
  bindtextdomain(kTextDomain, catalogue_folder().c_str());
  bind_textdomain_codeset(kTextDomain, "UTF-8");
  // Set now, while there is one thread: a later change replaces the value
  // of a variable that exists, which glibc does without moving the
  // environment under a reader on another thread.
  language.in_use = language.desktop.language;
  set_language_variable(language.in_use);
}

const DesktopLanguage& desktop_language() { return state().desktop; }

bool use_host_language(std::string_view preference) {
  LanguageState& language = state();
  std::string chosen = language.desktop.language;
  for (std::string_view ours : kOurLanguages)
    if (preference == ours) chosen = std::string(ours);
  if (chosen == language.in_use) return false;
  language.in_use = chosen;
  if (language.started) set_language_variable(chosen);
  return true;
}

const std::string& host_language_in_use() { return state().in_use; }

}  // namespace quorix
