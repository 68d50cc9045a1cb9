#pragma once
// The one rule for what may leave the document for the system's default
// handlers: a sign-in address, an address given to "plugin:shell|open", and
// a link the document follows or opens in a new browsing context. Anything
// else (file:, a custom scheme that starts another program, a bare word) stays
// inside.

#include <string_view>

namespace quorix {

enum class AddressUse {
  sign_in,  // web pages only: http, https
  link,     // web pages, mail and phone: http, https, mailto, tel
};

// True when `address` begins with a scheme that `use` admits, in lower case,
// and holds something after it.
bool may_open_outside(std::string_view address, AddressUse use);

}  // namespace quorix
