#pragma once
// The picture of the window's last settled view, kept on this device so the
// next start can show it in the very first frame, labelled with its time,
// while the web view starts behind it (which takes a few tenths of a
// second). It is only shown where it is still true to the page: the same
// window size and scale, and the same kept state (the record, the
// preferences, the language), which the fingerprint stands for.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorix {

struct StartPicture {
  int width = 0;  // in the window's logical pixels
  int height = 0;
  int scale = 1;              // device pixels per logical pixel
  std::int64_t taken_at = 0;  // seconds since 1970
  std::uint64_t fingerprint = 0;
  // Premultiplied ARGB in native byte order, (width * scale) x (height *
  // scale) pixels, rows of stride() bytes: what cairo's ARGB32 holds.
  std::vector<unsigned char> pixels;

  int stride() const { return width * scale * 4; }
};

// A picture larger than this is not ours (a 4K screen at scale 2 is 64 MiB).
inline constexpr std::size_t kMaxStartPictureBytes = std::size_t{96} * 1024 * 1024;

std::string encode_start_picture(const StartPicture& picture);

// Nothing for bytes that are not a whole picture of this format.
std::optional<StartPicture> decode_start_picture(std::string_view bytes);

// Stands for everything the picture's view was drawn from.
std::uint64_t start_picture_fingerprint(std::string_view kept_state);

// Whether `picture` may be shown in a window of this size and scale whose
// kept state has `fingerprint`.
bool start_picture_fits(const StartPicture& picture, int width, int height, int scale, std::uint64_t fingerprint);

}  // namespace quorix
