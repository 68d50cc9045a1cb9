/*
 * Turns a request path into a table entry, unpacks that entry afresh on each call, and attaches a
 * content type and, for pages, a policy. The path that resolution settles on, not the one
 * requested, drives both, so a fallback to the index page goes out as HTML with that page's own
 * script hashes. The service holds a reference to the table, which must outlive it.
 */
#include "assets/asset_service.h"

#include <brotli/decode.h>

#include <vector>

namespace quorix {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

const EmbeddedAsset* find_in(const AssetTable& table, std::string_view path) {
  for (const auto& asset : table.assets) {
    if (asset.path == path) return &asset;
  }
  return nullptr;
}

// The decoder takes `size` as the buffer's capacity and overwrites it with the count written. Data
// longer than the table's plain size fails in the decoder, and shorter data fails the size
// comparison.
Result<std::string> decompress(const EmbeddedAsset& asset) {
  std::string plain(asset.plain_size, '\0');
  size_t size = plain.size();
  auto status = BrotliDecoderDecompress(asset.compressed.size(), asset.compressed.data(), &size,
                                        reinterpret_cast<uint8_t*>(plain.data()));
  if (status != BROTLI_DECODER_RESULT_SUCCESS || size != asset.plain_size) {
    return Error{"embedded asset " + std::string(asset.path) + " is corrupt"};
  }
  return plain;
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // An escape needs two hex digits after the "%", otherwise the "%" is copied as it stands:
    // "%2F" gives 2 * 16 + 15 = 47, a "/", while "%zz" stays unchanged.
    if (text[i] == '%' && i + 2 < text.size()) {
      int high = hex_value(text[i + 1]), low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string content_type_for(std::string_view path) {
  if (path.ends_with(".html")) return "text/html";
  if (path.ends_with(".js") || path.ends_with(".mjs")) return "text/javascript";
  if (path.ends_with(".css")) return "text/css";
  if (path.ends_with(".woff2")) return "font/woff2";
  if (path.ends_with(".woff")) return "font/woff";
  if (path.ends_with(".svg")) return "image/svg+xml";
  if (path.ends_with(".png")) return "image/png";
  if (path.ends_with(".json")) return "application/json";
  return "application/octet-stream";
}

std::optional<std::string> resolve_asset_path(const AssetTable& table, std::string_view request_path) {
  std::string_view trimmed = request_path;
  // A request for "/" is empty after this and becomes the index page, while "/docs/" goes on as
  // "/docs" and can still match "/docs.html".
  if (trimmed.ends_with("/")) trimmed.remove_suffix(1);
  std::string path = percent_decode(trimmed);
  if (path.empty()) path = "/index.html";
  for (const std::string& candidate : {path, path + ".html", path + "/index.html", std::string("/index.html")}) {
    if (find_in(table, candidate)) return candidate;
  }
  return std::nullopt;
}

AssetService::AssetService(const AssetTable& table, DocumentPolicy configured_policy)
    : table_(table), configured_policy_(std::move(configured_policy)) {}

const EmbeddedAsset* AssetService::find(std::string_view path) const { return find_in(table_, path); }

std::string AssetService::policy_for_page(std::string_view page) const {
  // A page with no entry of its own gets just the hashes of the script files.
  std::vector<std::string_view> hashes(table_.script_hashes.begin(), table_.script_hashes.end());
  for (const auto& entry : table_.inline_script_hashes) {
    if (entry.page == page) hashes.insert(hashes.end(), entry.hashes.begin(), entry.hashes.end());
  }
  return policy_text(with_script_sources(configured_policy_, hashes));
}

Result<AssetResponse> AssetService::serve(std::string_view request_path) const {
  auto path = resolve_asset_path(table_, request_path);
  if (!path) return Error{"asset not found: " + std::string(request_path)};
  // The path was found in this same table, so `find` cannot return null here.
  auto plain = decompress(*find(*path));
  if (!plain) return Error{plain.error()};
  AssetResponse response{*path, std::move(plain.value()), content_type_for(*path), std::nullopt};
  if (path->ends_with(".html")) response.content_security_policy = policy_for_page(*path);
  return response;
}

}  // namespace quorix
