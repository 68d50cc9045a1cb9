#pragma once
// Starting the program at login. The host calls none of this yet and does
// not grant it to the document; the login item can be offered later.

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
