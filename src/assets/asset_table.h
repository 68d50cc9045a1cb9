#pragma once
// The web document compiled into the program: every file of the web build,
// Brotli-compressed, keyed by its path in the page's address space, plus the
// hashes of its scripts that the document's script policy admits.

#include <cstddef>
#include <span>
#include <string_view>

namespace quorix {

struct EmbeddedAsset {
  std::string_view path;  // begins with "/"
  std::span<const unsigned char> compressed;
  std::size_t plain_size;
};

struct PageInlineScriptHashes {
  std::string_view page;
  std::span<const std::string_view> hashes;
};

struct AssetTable {
  std::span<const EmbeddedAsset> assets;
  // "'sha256-<base64>'" for every script file, in path order.
  std::span<const std::string_view> script_hashes;
  // Per page, the hashes of its inline script elements.
  std::span<const PageInlineScriptHashes> inline_script_hashes;
};

// The table generated from the web build at build time.
const AssetTable& embedded_asset_table();

}  // namespace quorix
