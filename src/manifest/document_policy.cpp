#include "manifest/document_policy.h"

#include <algorithm>

#include "manifest/manifest.h"

namespace quorix {
namespace manifest {

std::string hosted_api_url() { return QUORIX_HOSTED_API_URL; }

std::string origin_of(std::string_view url) {
  auto scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) return std::string(url);
  auto path_start = url.find_first_of("/?#", scheme_end + 3);
  return std::string(url.substr(0, path_start));
}

}  // namespace manifest

namespace {

constexpr std::string_view kAiProviderOrigin = "https://api.anthropic.com";

}  // namespace

DocumentPolicy configured_document_policy() {
  // Only what the document uses: its own files and bundled fonts, inline
  // styles, data: and https images, and requests to the AI provider and to
  // the memory service. "http:" and "https:" let the document reach the
  // service wherever the user points it: loopback on any port, a private
  // workspace on the local network, or any https address.
  return {
      {"default-src", {"'self'"}},
      {"connect-src",
       {"'self'", std::string(kAiProviderOrigin), manifest::origin_of(manifest::hosted_api_url()), "http:", "https:"}},
      {"style-src", {"'self'", "'unsafe-inline'"}},
      {"font-src", {"'self'"}},
      {"img-src", {"'self'", "data:", "https:"}},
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
