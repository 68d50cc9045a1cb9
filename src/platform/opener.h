#pragma once

#include <string>

#include "common/result.h"

namespace quorix {

// Hands an address (http, https, mailto, tel, …) to the system's default
// handler for its scheme. Fails with the handler's error text.
Status open_with_default_handler(const std::string& address);

}  // namespace quorix
