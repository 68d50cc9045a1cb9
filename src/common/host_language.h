#pragma once
// The language of the host's own texts: the desktop's, as gettext reads it
// from the environment, unless the device preference `language` names one
// of ours. The environment and the locale belong to the whole process, so
// this is one per process too.

#include <functional>
#include <string>
#include <string_view>

namespace quorix {

// What the desktop asks for, read once at start.
struct DesktopLanguage {
  std::string language;  // "de", "fr" or "en": the first of ours in the desktop's list
  std::string locale;    // for formatting, as a BCP 47 tag: "de-DE", "fr-CH"; "en-US" for C/POSIX

  bool operator==(const DesktopLanguage&) const = default;
};

// An environment variable's value; nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// Pure: the desktop's language as gettext picks it. The messages locale is
// LC_ALL, else LC_MESSAGES, else LANG; LANGUAGE, a list "fr:de", comes
// first unless that locale is C or POSIX (gettext then ignores it). The
// formatting locale is LC_ALL, else LC_NUMERIC, else LC_TIME, else LANG.
DesktopLanguage read_desktop_language(const EnvironmentLookup& environment);

// Called by main() while the process has one thread: reads the desktop's
// language, takes the desktop's locale with numbers kept in the C form (so
// what is written to JSON or parsed never depends on it), and opens the
// catalogue beside the program in a build folder, else the installed one.
void start_host_language();

// The desktop's language as read at start (before the preference changed
// anything the process sees).
const DesktopLanguage& desktop_language();

// Uses `preference` ("system", "en", "de", "fr"; anything else reads as
// "system") for the host's texts from now on. True when the language in
// use changed, so what is shown should be written again. Event loop only.
bool use_host_language(std::string_view preference);

// "de", "fr" or "en".
const std::string& host_language_in_use();

}  // namespace quorix
