#pragma once
// Starting the program at login. Its calls touch files: they are made off the
// event loop, from the configuration thread.

#include <string_view>

#include "common/result.h"

namespace quorix {

// The argument the login item starts the program with: a start at login.
inline constexpr std::string_view kLoginStartArgument = "--minimized";

class Autostart {
 public:
  virtual ~Autostart() = default;
  virtual Status enable() = 0;
  virtual Status disable() = 0;
  virtual Result<bool> is_enabled() = 0;
};

}  // namespace quorix
