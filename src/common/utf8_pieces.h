#pragma once
// Text that arrives in pieces cut anywhere, handed on as valid UTF-8: a
// character split between two pieces waits for the rest of its bytes, and
// a byte that can start or continue no character becomes U+FFFD.

#include <string>
#include <string_view>

namespace quorix {

class Utf8Pieces {
 public:
  // The text that `piece` completes, as valid UTF-8.
  std::string take(std::string_view piece);
  // The end: a character still waiting for its bytes becomes U+FFFD.
  std::string finish();

 private:
  std::string held_;  // the start of a character, at most 3 bytes
};

}  // namespace quorix
