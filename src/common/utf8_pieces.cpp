#include "common/utf8_pieces.h"

#include <cstddef>

namespace quorix {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// How many bytes the character that `lead` starts has; 0 for a byte that starts none.
std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether `byte` may stand at `index` (from 1) of the character `lead`
// starts: no overlong forms, no surrogates, nothing past U+10FFFF.
bool continues(unsigned char lead, std::size_t index, unsigned char byte) {
  if (byte < 0x80 || byte > 0xBF) return false;
  if (index != 1) return true;
  switch (lead) {
    case 0xE0: return byte >= 0xA0;
    case 0xED: return byte <= 0x9F;
    case 0xF0: return byte >= 0x90;
    case 0xF4: return byte <= 0x8F;
    default: return true;
  }
}

}  // namespace

std::string Utf8Pieces::take(std::string_view piece) {
  std::string bytes = std::move(held_);
  held_.clear();
  bytes.append(piece);
  std::string text;
  text.reserve(bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const std::size_t length = sequence_length(lead);
    if (length == 0) {
      text += kReplacement;
      ++at;
      continue;
    }
    std::size_t good = 1;
    while (good < length && at + good < bytes.size() &&
           continues(lead, good, static_cast<unsigned char>(bytes[at + good]))) {
      ++good;
    }
    if (good == length) {
      text.append(bytes, at, length);
      at += length;
    } else if (at + good == bytes.size()) {
      // So far a good start: the rest may come with the next piece.
      held_.assign(bytes, at, good);
      break;
    } else {
      // A maximal bad run is one replacement, as decoders do.
      text += kReplacement;
      at += good;
    }
  }
  return text;
}

std::string Utf8Pieces::finish() {
  const bool waiting = !held_.empty();
  held_.clear();
  return waiting ? std::string(kReplacement) : std::string();
}

}  // namespace quorix
