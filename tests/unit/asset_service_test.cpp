/*
 * Packs a small web build in memory and checks how a request path becomes bytes, a content type
 * and, for pages, a security policy. FixtureTable compresses the files and lists them in a table;
 * resolve_asset_path picks an entry by name or fallback, and AssetService serves it unpacked. The
 * functions that build the policy are also checked alone, as text.
 */
#include "assets/asset_service.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "manifest/document_policy.h"
#include "manifest/manifest.h"

namespace quorix {
namespace {

std::vector<unsigned char> compress(const std::string& plain) {
  size_t size = BrotliEncoderMaxCompressedSize(plain.size()) + 16;
  std::vector<unsigned char> out(size);
  // `size` goes in as the room in `out` and comes back as the number of bytes written. The resize
  // below drops the rest, which would otherwise become part of the asset.
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, plain.size(),
                        reinterpret_cast<const uint8_t*>(plain.data()), &size, out.data());
  out.resize(size);
  return out;
}

// A small web build: a page, a style sheet, two scripts, a nested page.
struct FixtureTable {
  std::vector<std::pair<std::string, std::string>> files{
      {"/index.html", "<!doctype html><title>index</title>"},
      {"/assets/index-AAA.css", "body{}"},
      {"/assets/index-BBB.js", "console.log(1)"},
      {"/assets/core C.js", "export {}"},
      {"/about.html", "<p>about</p>"},
      {"/docs/index.html", "<p>docs</p>"},
  };
  std::vector<std::vector<unsigned char>> packed;
  std::vector<EmbeddedAsset> assets;
  std::vector<std::string_view> hashes{"'sha256-AAA='", "'sha256-BBB='"};
  std::vector<std::string_view> about_inline{"'sha256-INLINE='"};
  // Hashes that belong to one page only. The about page gets 'sha256-INLINE=' after the two shared
  // hashes, while the index page gets the shared ones alone.
  std::vector<PageInlineScriptHashes> inline_hashes{{"/index.html", {}}, {"/about.html", about_inline}};
  AssetTable table;

  FixtureTable() {
    for (const auto& [path, plain] : files) packed.push_back(compress(plain));
    // Entry i joins the path, the packed bytes and the unpacked size of file i, so `packed` has to
    // keep the order of `files`.
    for (size_t i = 0; i < files.size(); ++i) assets.push_back({files[i].first, packed[i], files[i].second.size()});
    table = {assets, hashes, inline_hashes};
  }
};

// Has no script-src, so the service has to add that directive itself, with 'self' before the
// hashes.
const DocumentPolicy kConfigured{{"default-src", {"'self'"}}, {"img-src", {"'self'", "data:"}}};

struct ResolveCase {
  std::string request;
  std::string served;
};

class ResolveAssetPath : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveAssetPath, FollowsTheFallbacks) {
  FixtureTable fixture;
  auto resolved = resolve_asset_path(fixture.table, GetParam().request);
  ASSERT_TRUE(resolved);
  EXPECT_EQ(*resolved, GetParam().served);
}

// A known name serves itself, with %20 read as a space and one closing slash ignored. "/about"
// finds "/about.html" and "/docs" finds "/docs/index.html". A missing name, a second closing slash
// or a broken escape gives the index page.
INSTANTIATE_TEST_SUITE_P(
    Paths, ResolveAssetPath,
    ::testing::Values(ResolveCase{"/", "/index.html"}, ResolveCase{"", "/index.html"},
                      ResolveCase{"/index.html", "/index.html"}, ResolveCase{"/index.html/", "/index.html"},
                      ResolveCase{"/assets/index-AAA.css", "/assets/index-AAA.css"},
                      ResolveCase{"/assets/core%20C.js", "/assets/core C.js"}, ResolveCase{"/about", "/about.html"},
                      ResolveCase{"/about/", "/about.html"}, ResolveCase{"/docs", "/docs/index.html"},
                      ResolveCase{"/docs/", "/docs/index.html"}, ResolveCase{"/missing", "/index.html"},
                      ResolveCase{"/missing.js", "/index.html"}, ResolveCase{"/assets/index-AAA.css//", "/index.html"},
                      ResolveCase{"/bad%zzescape", "/index.html"}));

TEST(AssetService, PagesCarryThePolicyWithEveryScriptHash) {
  FixtureTable fixture;
  AssetService service(fixture.table, kConfigured);
  // The last path exists nowhere and falls back to the index page, which must carry the same
  // policy as when it is asked for by name.
  for (const char* path : {"/", "/index.html", "/somewhere/else"}) {
    auto response = service.serve(path);
    ASSERT_TRUE(response) << path;
    EXPECT_EQ(response.value().bytes, "<!doctype html><title>index</title>");
    EXPECT_EQ(response.value().content_type, "text/html");
    EXPECT_EQ(response.value().content_security_policy,
              "default-src 'self'; img-src 'self' data:; script-src 'self' 'sha256-AAA=' 'sha256-BBB='");
  }
  auto about = service.serve("/about");
  ASSERT_TRUE(about);
  EXPECT_EQ(about.value().content_security_policy,
            "default-src 'self'; img-src 'self' data:; script-src 'self' 'sha256-AAA=' 'sha256-BBB=' "
            "'sha256-INLINE='");
}

TEST(AssetService, OtherFilesHaveTheirTypeAndNoPolicy) {
  FixtureTable fixture;
  AssetService service(fixture.table, kConfigured);
  auto css = service.serve("/assets/index-AAA.css");
  ASSERT_TRUE(css);
  EXPECT_EQ(css.value().content_type, "text/css");
  EXPECT_FALSE(css.value().content_security_policy);
  auto js = service.serve("/assets/index-BBB.js");
  ASSERT_TRUE(js);
  EXPECT_EQ(js.value().content_type, "text/javascript");
  EXPECT_EQ(js.value().bytes, "console.log(1)");
  EXPECT_FALSE(js.value().content_security_policy);
}

TEST(AssetService, ATableWithoutTheIndexPageFailsUnknownPaths) {
  FixtureTable fixture;
  fixture.assets.erase(fixture.assets.begin());
  // The table is given the shortened list anew, as the one made by the constructor still describes
  // six entries.
  fixture.table.assets = fixture.assets;
  AssetService service(fixture.table, kConfigured);
  // The last fallback is the index page, so without it an unknown path is an error, while "/about"
  // still finds its own file.
  EXPECT_FALSE(service.serve("/nothing"));
  EXPECT_TRUE(service.serve("/about"));
}

TEST(ScriptSources, ExtendAnExistingScriptSrc) {
  std::vector<std::string_view> hashes{"'sha256-X='"};
  // The directive keeps its place and its sources; 'self' is added only where it is absent, then
  // the hashes follow. The second case already has 'self' and does not get it twice.
  EXPECT_EQ(policy_text(with_script_sources(
                {{"default-src", {"'self'"}}, {"script-src", {"https://a.example"}}, {"img-src", {"data:"}}}, hashes)),
            "default-src 'self'; script-src https://a.example 'self' 'sha256-X='; img-src data:");
  EXPECT_EQ(policy_text(with_script_sources({{"script-src", {"'self'", "'wasm-unsafe-eval'"}}}, hashes)),
            "script-src 'self' 'wasm-unsafe-eval' 'sha256-X='");
}

TEST(ConfiguredPolicy, TheDocumentReachesOnlyItself) {
  const std::string policy = policy_text(configured_document_policy());
  // The host makes every outside request; fonts are bundled and nothing
  // registers an "asset:" scheme: none of them is admitted.
  EXPECT_EQ(policy,
            "default-src 'self'; connect-src 'self'; style-src 'self' 'unsafe-inline'; font-src 'self'; "
            "img-src 'self' data:");
  // The script sources are joined when a page is served, since the hashes come from the table and
  // not from the configuration.
  EXPECT_EQ(policy.find("script-src"), std::string::npos);
}

}  // namespace
}  // namespace quorix
