#include "window/start_picture.h"

#include <array>
#include <cstring>

namespace quorix {
namespace {

constexpr std::string_view kMagic = "QXSTART1";
constexpr int kMaxSide = 16384;
constexpr int kMaxScale = 8;

void put(std::string& out, std::uint64_t value) {
  std::array<char, 8> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes.at(i) = static_cast<char>((value >> (8 * i)) & 0xFFU);
  out.append(bytes.data(), bytes.size());
}

bool take(std::string_view& in, std::uint64_t& value) {
  if (in.size() < 8) return false;
  value = 0;
  for (std::size_t i = 0; i < 8; ++i) value |= std::uint64_t{static_cast<unsigned char>(in[i])} << (8 * i);
  in.remove_prefix(8);
  return true;
}

}  // namespace

std::string encode_start_picture(const StartPicture& picture) {
  std::string out(kMagic);
  put(out, static_cast<std::uint64_t>(picture.width));
  put(out, static_cast<std::uint64_t>(picture.height));
  put(out, static_cast<std::uint64_t>(picture.scale));
  put(out, static_cast<std::uint64_t>(picture.taken_at));
  put(out, picture.fingerprint);
  out.append(reinterpret_cast<const char*>(picture.pixels.data()), picture.pixels.size());
  return out;
}

std::optional<StartPicture> decode_start_picture(std::string_view bytes) {
  if (bytes.size() > kMaxStartPictureBytes || !bytes.starts_with(kMagic)) return std::nullopt;
  bytes.remove_prefix(kMagic.size());
  std::uint64_t width = 0, height = 0, scale = 0, taken_at = 0, fingerprint = 0;
  if (!take(bytes, width) || !take(bytes, height) || !take(bytes, scale) || !take(bytes, taken_at) ||
      !take(bytes, fingerprint)) {
    return std::nullopt;
  }
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || scale == 0 || scale > kMaxScale) {
    return std::nullopt;
  }
  StartPicture picture{.width = static_cast<int>(width),
                       .height = static_cast<int>(height),
                       .scale = static_cast<int>(scale),
                       .taken_at = static_cast<std::int64_t>(taken_at),
                       .fingerprint = fingerprint,
                       .pixels = {}};
  const auto expected = static_cast<std::size_t>(picture.stride()) * height * scale;
  if (bytes.size() != expected) return std::nullopt;
  picture.pixels.assign(bytes.begin(), bytes.end());
  return picture;
}

std::uint64_t start_picture_fingerprint(std::string_view kept_state) {
  // FNV-1a: stable across builds and runs, unlike std::hash.
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : kept_state) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

bool start_picture_fits(const StartPicture& picture, int width, int height, int scale, std::uint64_t fingerprint) {
  return picture.width == width && picture.height == height && picture.scale == scale &&
         picture.fingerprint == fingerprint && !picture.pixels.empty();
}

}  // namespace quorix
