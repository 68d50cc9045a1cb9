#include "manifest/document_policy.h"

#include <algorithm>

#include "manifest/manifest.h"

namespace quorix {

DocumentPolicy configured_document_policy() {
  // Only what the document uses: its own files and bundled fonts, inline
  // styles and data: images. The document reaches nothing outside itself:
  // the host makes every request to the memory service and the AI provider
  // (http_exchange), so no service has to admit our origin.
  return {
      {"default-src", {"'self'"}}, {"connect-src", {"'self'"}},      {"style-src", {"'self'", "'unsafe-inline'"}},
      {"font-src", {"'self'"}},    {"img-src", {"'self'", "data:"}},
  };
}

DocumentPolicy with_script_sources(DocumentPolicy policy, const std::vector<std::string_view>& sources) {
  auto script_src = std::find_if(policy.begin(), policy.end(), [](const auto& d) { return d.name == "script-src"; });
  if (script_src == policy.end()) script_src = policy.insert(policy.end(), {"script-src", {}});
  auto& list = script_src->sources;
  if (std::find(list.begin(), list.end(), "'self'") == list.end()) list.emplace_back("'self'");
  list.insert(list.end(), sources.begin(), sources.end());
  return policy;
}

std::string policy_text(const DocumentPolicy& policy) {
  std::string text;
  for (const auto& directive : policy) {
    if (!text.empty()) text += "; ";
    text += directive.name;
    for (const auto& source : directive.sources) (text += ' ') += source;
  }
  return text;
}

}  // namespace quorix
