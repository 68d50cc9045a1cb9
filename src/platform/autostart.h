#pragma once
// Starting the program at login. Its calls touch files: they are made off the
// event loop, from the configuration thread.

#include "common/result.h"

namespace quorix {

class Autostart {
 public:
  virtual ~Autostart() = default;
  virtual Status enable() = 0;
  virtual Status disable() = 0;
  virtual Result<bool> is_enabled() = 0;
};

}  // namespace quorix
