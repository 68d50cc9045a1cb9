#pragma once
// The memory service's address, read once: where it is typed, tested or
// saved. The host saves that reading, checks requests against it and sends
// to it, and the page builds every request from it unchanged, so what Test
// reached is what the saved address reaches and no request is refused for
// reading the same address another way (a browser's URL parser writes
// punycode, percent-escapes and "/" for "\" where libcurl would not).
//
// The reading: surrounding white space dropped; an http or https address
// with a host; the scheme and an ASCII host in lower case; an internationalised
// name in punycode (IDNA 2008 with the UTS #46 mapping, as browsers do); an
// IPv6 host in its short form; spaces and non-ASCII in the path
// percent-encoded; "." and ".." segments resolved; trailing slashes dropped.
// Empty text stays empty: the default address (kDefaultServiceAddress).

#include <string>
#include <string_view>

#include "common/result.h"

namespace quorix {

// The reading of `typed`, or why it cannot be sent as typed: a user name or
// password, a query, a fragment, a backslash, another scheme, a name that is
// no valid internationalised name, or no address at all.
Result<std::string> read_service_address(std::string_view typed);

}  // namespace quorix
