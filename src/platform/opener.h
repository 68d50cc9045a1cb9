#pragma once

#include <string>

#include "common/result.h"

namespace quorix {

// The system's default handlers for addresses (browser, mail, phone).
class Opener {
 public:
  virtual ~Opener() = default;
  // Hands `address` to the default handler of its scheme; fails with the
  // handler's error text. Callers decide first what may leave the program
  // (common/outside_address.h). Called on the event loop.
  virtual Status open(const std::string& address) = 0;
};

}  // namespace quorix
