// Request paths: any path resolves to an entry of the table or to nothing,
// never outside it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "assets/asset_service.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorix;
  static const unsigned char kNoBytes[] = {0};
  static const std::vector<EmbeddedAsset> kAssets{
      {"/index.html", kNoBytes, 0}, {"/assets/index-A.js", kNoBytes, 0}, {"/docs/index.html", kNoBytes, 0}};
  static const AssetTable kTable{kAssets, {}, {}};
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  auto resolved = resolve_asset_path(kTable, path);
  if (!resolved) std::abort();  // the index page is always there
  bool known = false;
  for (const auto& asset : kAssets) known = known || asset.path == *resolved;
  if (!known) std::abort();
  (void)content_type_for(path);
  return 0;
}
