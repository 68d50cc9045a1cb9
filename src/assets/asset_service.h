#pragma once
// Serving the embedded document: path resolution with its fallbacks, content
// types, and the content security policy put on every page.

#include <optional>
#include <string>
#include <string_view>

#include "assets/asset_table.h"
#include "common/result.h"
#include "manifest/document_policy.h"

namespace quorix {

struct AssetResponse {
  std::string path;  // the table entry that was served
  std::string bytes;
  std::string content_type;
  std::optional<std::string> content_security_policy;  // pages only
};

class AssetService {
 public:
  // The service adds "script-src" to `configured_policy` per page, from the
  // table's hashes.
  AssetService(const AssetTable& table, DocumentPolicy configured_policy);

  Result<AssetResponse> serve(std::string_view request_path) const;

  // The policy header for a page of the table.
  std::string policy_for_page(std::string_view page) const;

 private:
  const EmbeddedAsset* find(std::string_view path) const;

  const AssetTable& table_;
  DocumentPolicy configured_policy_;
};

// The table entry a request path resolves to, or nothing when even the index
// page is missing. Drops one trailing "/", percent-decodes, then tries the
// path, path + ".html", path + "/index.html" and finally "/index.html".
std::optional<std::string> resolve_asset_path(const AssetTable& table, std::string_view request_path);

std::string percent_decode(std::string_view text);
std::string content_type_for(std::string_view path);

}  // namespace quorix
