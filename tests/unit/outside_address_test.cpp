#include "common/outside_address.h"

#include <gtest/gtest.h>

#include <string>

namespace quorix {
namespace {

TEST(OutsideAddress, OneRuleForSignInLinksAndShellOpen) {
  const struct {
    std::string address;
    bool sign_in, link;
  } cases[] = {
      // Schemes that start programs or read files never leave.
      {"file:///etc/passwd", false, false},
      {"javascript:alert(1)", false, false},
      {"vscode://file/x", false, false},
      {"ssh://host", false, false},
      {"smb://server/share", false, false},
      {"data:text/html,x", false, false},
      // A scheme alone, a near miss, or a bare word.
      {"https://", false, false},
      {"mailto:", false, false},
      {"httpx://example.com", false, false},
      {" https://example.com", false, false},
      {"example.com", false, false},
      {"", false, false},
      // What may leave, and for which use.
      {"https://accounts.example.com/o/oauth2?x=1", true, true},
      {"http://127.0.0.1:8000/oauth/start", true, true},
      {"mailto:team@example.com", false, true},
      {"tel:+441234", false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(may_open_outside(c.address, AddressUse::sign_in), c.sign_in) << c.address;
    EXPECT_EQ(may_open_outside(c.address, AddressUse::link), c.link) << c.address;
  }
}

}  // namespace
}  // namespace quorix
