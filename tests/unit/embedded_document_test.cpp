// The table the build made from the web build: what the program ships.
#include <gtest/gtest.h>

#include <algorithm>

#include "assets/asset_service.h"

namespace quorix {
namespace {

// Serves each asset by its own path, so a file that does not decompress to its recorded size fails
// here and not in the running program.
TEST(EmbeddedDocument, EveryFileDecompressesAndEveryScriptIsHashed) {
  const AssetTable& table = embedded_asset_table();
  AssetService service(table, configured_document_policy());
  size_t scripts = 0;
  for (const auto& asset : table.assets) {
    ASSERT_EQ(asset.path.front(), '/');
    auto served = service.serve(asset.path);
    ASSERT_TRUE(served) << asset.path;
    EXPECT_EQ(served.value().path, asset.path);
    EXPECT_EQ(served.value().bytes.size(), asset.plain_size) << asset.path;
    if (asset.path.ends_with(".js")) ++scripts;
  }
  // One hash per ".js" file: a script without one would leave the two counts apart.
  EXPECT_EQ(table.script_hashes.size(), scripts);
  EXPECT_TRUE(std::is_sorted(table.assets.begin(), table.assets.end(),
                             [](const auto& a, const auto& b) { return a.path < b.path; }));
}

TEST(EmbeddedDocument, TheIndexPageLoadsItsScriptUnderThePolicy) {
  AssetService service(embedded_asset_table(), configured_document_policy());
  auto index = service.serve("/");
  ASSERT_TRUE(index);
  EXPECT_NE(index.value().bytes.find("<div id=\"root\"></div>"), std::string::npos);
  EXPECT_EQ(index.value().bytes.find("<script>"), std::string::npos) << "no inline script";
  const std::string& policy = *index.value().content_security_policy;
  // Takes everything from script-src to the end of the policy, so the count below needs it to be
  // the last directive.
  std::string script_src = policy.substr(policy.find("script-src"));
  EXPECT_EQ(script_src.rfind("script-src 'self' 'sha256-", 0), 0u) << script_src;
  // One space stands before each source. Two hashes, for example, give three spaces: one before
  // 'self' and one before each hash.
  EXPECT_EQ(static_cast<size_t>(std::count(script_src.begin(), script_src.end(), ' ')),
            embedded_asset_table().script_hashes.size() + 1);
}

}  // namespace
}  // namespace quorix
