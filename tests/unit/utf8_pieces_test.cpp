/*
 * Feeds byte pieces to a fresh Utf8Pieces per case and compares what each call gives back. take()
 * returns the text that is complete so far and holds back an unfinished character; finish() comes
 * last and turns bytes still held into U+FFFD, or gives an empty string.
 */
#include "common/utf8_pieces.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorix {
namespace {

// Each case's pieces go in one after another; what comes out, joined, and
// where the text was cut.
TEST(Utf8Pieces, CutsOnlyBetweenCharactersAndReplacesBytesOfNone) {
  // Two held bytes of a broken start, E2 82, become one U+FFFD, while the overlong C0 AF gives two
  // and the surrogate ED A0 80 three. The "b" stands in its own literal because \x80b would be
  // read as one longer escape.
  const struct {
    const char* name;
    std::vector<std::string> pieces;
    std::vector<std::string> out;  // per piece, then the finish
  } cases[] = {
      {"ascii", {"ab", "c"}, {"ab", "c", ""}},
      {"two bytes split", {"caf\xC3", "\xA9!"}, {"caf", "\xC3\xA9!", ""}},
      {"four bytes a byte at a time", {"\xF0", "\x9F", "\x98", "\x80"}, {"", "", "", "\xF0\x9F\x98\x80", ""}},
      {"three bytes split after two", {"\xE2\x82", "\xAC"}, {"", "\xE2\x82\xAC", ""}},
      {"a start that never ends", {"ok\xE2\x82"}, {"ok", "\xEF\xBF\xBD"}},
      {"a stray continuation byte",
       {"a\x80"
        "b"},
       {"a\xEF\xBF\xBD"
        "b",
        ""}},
      {"a start broken by ascii", {"\xE2\x82", "x"}, {"", "\xEF\xBF\xBDx", ""}},
      {"an overlong form", {"\xC0\xAF"}, {"\xEF\xBF\xBD\xEF\xBF\xBD", ""}},
      {"a surrogate", {"\xED\xA0\x80"}, {"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Utf8Pieces text;
    std::vector<std::string> out;
    for (const auto& piece : c.pieces) out.push_back(text.take(piece));
    out.push_back(text.finish());
    EXPECT_EQ(out, c.out);
  }
}

}  // namespace
}  // namespace quorix
