/*
 * Checks that a picture of the window, kept with a fingerprint of the state it belongs to,
 * survives being turned into bytes and back, and is accepted only where it fits. small_picture()
 * builds the one sample from which the round trip, the damaged copies and the fit checks start.
 * Decoding gives an optional, so a refusal is an empty result and not a half-filled picture.
 */
#include "window/start_picture.h"

#include <gtest/gtest.h>

namespace quorix {
namespace {

StartPicture small_picture() {
  StartPicture picture{.width = 3, .height = 2, .scale = 2, .taken_at = 1798963200, .fingerprint = 42, .pixels = {}};
  // Height and scale give 2 * 2 = 4 rows of stride() bytes. The cast comes first so that the whole
  // product is worked out in std::size_t.
  picture.pixels.resize(static_cast<std::size_t>(picture.stride()) * picture.height * picture.scale);
  // The cast keeps the low eight bits: index 36 would give 252 and index 37 gives 259 - 256 = 3.
  // Neighbouring bytes differ, so shifted pixels show up.
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = static_cast<unsigned char>(i * 7);
  return picture;
}

TEST(StartPicture, ComesBackAsItWasKept) {
  const StartPicture kept = small_picture();
  auto read = decode_start_picture(encode_start_picture(kept));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->width, 3);
  EXPECT_EQ(read->height, 2);
  EXPECT_EQ(read->scale, 2);
  EXPECT_EQ(read->taken_at, kept.taken_at);
  EXPECT_EQ(read->fingerprint, 42U);
  EXPECT_EQ(read->pixels, kept.pixels);
}

TEST(StartPicture, AnythingButAWholePictureReadsAsNone) {
  const std::string whole = encode_start_picture(small_picture());
  std::string other_magic = whole;
  other_magic[0] = 'X';
  std::string zero_width = whole;
  // Takes byte 8 as the one that holds the 3 of the width, so the length stays right and only the
  // width becomes 0.
  zero_width[8] = 0;
  for (const auto& [bytes, what] : std::vector<std::pair<std::string, const char*>>{
           {"", "empty"},
           {whole.substr(0, 20), "cut in the header"},
           {whole.substr(0, whole.size() - 1), "one pixel byte short"},
           {whole + "x", "one byte over"},
           {other_magic, "another format"},
           {zero_width, "no width"},
       }) {
    EXPECT_FALSE(decode_start_picture(bytes)) << what;
  }
}

TEST(StartPicture, FitsOnlyTheSameWindowAndState) {
  const StartPicture picture = small_picture();
  const std::uint64_t state = picture.fingerprint;
  EXPECT_TRUE(start_picture_fits(picture, 3, 2, 2, state));
  EXPECT_FALSE(start_picture_fits(picture, 4, 2, 2, state)) << "another width";
  EXPECT_FALSE(start_picture_fits(picture, 3, 3, 2, state)) << "another height";
  EXPECT_FALSE(start_picture_fits(picture, 3, 2, 1, state)) << "another scale";
  EXPECT_FALSE(start_picture_fits(picture, 3, 2, 2, state + 1)) << "another kept state";
}

TEST(StartPicture, FingerprintIsStableAndTellsStatesApart) {
  // The same on every run and build: it is compared with one kept on disk.
  EXPECT_EQ(start_picture_fingerprint(""), 14695981039346656037ULL);
  EXPECT_NE(start_picture_fingerprint(R"({"a":1})"), start_picture_fingerprint(R"({"a":2})"));
}

}  // namespace
}  // namespace quorix
