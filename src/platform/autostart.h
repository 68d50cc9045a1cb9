#pragma once
// Starting the program at login. Nothing calls this today; it is installed so
// the login item can be offered later, and is not granted to the document.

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
