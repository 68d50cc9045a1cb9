#pragma once
// The host's own words in the user's language, from the program's gettext
// catalogue (po/). English is the source: a text without a translation, or
// a program whose language is English, shows the msgid as it stands.
//
// Marked calls are what xgettext extracts (see po/CMakeLists.txt): keep the
// msgid a literal at the call, or mark a constant with N_ and translate it
// where it is shown.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

// Marks a text for the catalogue without translating it (a constant shown
// later through translated()).
#define N_(text) (text)

namespace quorix {

inline constexpr const char* kTextDomain = "quorix-desktop";

// The translation of `msgid` in the language in use.
std::string translated(std::string_view msgid);
// The same, for a msgid whose meaning depends on where it stands.
std::string translated_in(const char* context, const char* msgid);
// The form for `count` of a text with a singular and a plural.
std::string translated_count(const char* singular, const char* plural, unsigned long count);

// `text` with each "{name}" replaced by its value, as the catalogue writes
// placeholders (so a translation may put them in any order).
std::string fill_in(std::string text, std::initializer_list<std::pair<std::string_view, std::string>> values);

// `number` with the thousands grouped as the language in use writes them.
std::string grouped_number(unsigned long long number);

}  // namespace quorix
