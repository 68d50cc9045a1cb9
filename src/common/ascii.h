#pragma once
// Text the program compares without case: header and host names, schemes,
// key names. ASCII only, whatever the process's locale (GTK sets the
// user's), so a byte of a UTF-8 sequence is never changed.

#include <string>
#include <string_view>

namespace quorix {

inline std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace quorix
