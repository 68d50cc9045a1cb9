#pragma once

#include <span>
#include <vector>

namespace quorix {

// One icon as PNG images at several sizes, smallest first.
using IconPngs = std::vector<std::span<const unsigned char>>;

}  // namespace quorix
