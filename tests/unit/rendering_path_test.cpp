/*
 * Table test of rendering_path_for: each row passes a render-node flag and a fake environment, and
 * expects either the direct path or no choice at all (nullopt).
 */
#include "platform/linux/rendering_path.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace quorix {
namespace {

struct Case {
  const char* what;
  bool render_node;
  std::map<std::string, std::string> environment;
  std::optional<RenderingPath> expected;
};

TEST(RenderingPath, DrawsDirectlyOnlyWithoutGpuAndWithoutTheUsersOwnChoice) {
  const Case cases[] = {
      {"a GPU: WebKit's default", true, {}, std::nullopt},
      {"software GL only", false, {}, RenderingPath::direct},
      {"user turned compositing off", false, {{"WEBKIT_DISABLE_COMPOSITING_MODE", "1"}}, std::nullopt},
      {"user forces compositing", false, {{"WEBKIT_FORCE_COMPOSITING_MODE", "1"}}, std::nullopt},
      {"unrelated variables", false, {{"LIBGL_ALWAYS_SOFTWARE", "1"}}, RenderingPath::direct},
  };
  for (const auto& c : cases) {
    // Behaves like getenv: an unset name gives nullptr, and a set one a pointer into
    // c.environment, which outlives the call.
    auto lookup = [&](const char* name) -> const char* {
      auto it = c.environment.find(name);
      return it == c.environment.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(rendering_path_for(c.render_node, lookup), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace quorix
