#include "common/translation.h"

#include <libintl.h>

namespace quorix {

std::string translated(std::string_view msgid) {
  const std::string id(msgid);
  return dgettext(kTextDomain, id.c_str());
}

std::string translated_in(const char* context, const char* msgid) {
  // gettext's own pgettext is a header macro: the key is context EOT msgid.
  const std::string key = std::string(context) + '\004' + msgid;
  const char* found = dgettext(kTextDomain, key.c_str());
  return found == key.c_str() ? std::string(msgid) : std::string(found);
}

std::string translated_count(const char* singular, const char* plural, unsigned long count) {
  return dngettext(kTextDomain, singular, plural, count);
}

std::string fill_in(std::string text, std::initializer_list<std::pair<std::string_view, std::string>> values) {
  for (const auto& [name, value] : values) {
    const std::string mark = "{" + std::string(name) + "}";
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size())) {
      text.replace(at, mark.size(), value);
    }
  }
  return text;
}

std::string grouped_number(unsigned long long number) {
  // The catalogue says how its language groups digits: "," in English, "."
  // in German, a narrow no-break space in French.
  // TRANSLATORS: what goes between groups of three digits, as in 12,345.
  const std::string separator = translated_in("thousands separator", ",");
  std::string digits = std::to_string(number);
  for (auto at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, separator);
  return digits;
}

}  // namespace quorix
