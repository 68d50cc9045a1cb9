#pragma once
// The content security policy of the embedded document, kept as a list of
// directives so that the asset service can add the page's script sources
// without taking a policy text apart again.

#include <string>
#include <string_view>
#include <vector>

namespace quorix {

struct PolicyDirective {
  std::string name;                  // e.g. "connect-src"
  std::vector<std::string> sources;  // in order, e.g. "'self'", "https://api.anthropic.com"
};

using DocumentPolicy = std::vector<PolicyDirective>;

// The configured directives; the asset service adds "script-src" per page.
DocumentPolicy configured_document_policy();

// Adds "'self'" (once) and `sources` to the policy's "script-src", creating
// the directive at the end when the policy has none.
DocumentPolicy with_script_sources(DocumentPolicy policy, const std::vector<std::string_view>& sources);

// The header text: directives joined by "; ", sources by single blanks.
std::string policy_text(const DocumentPolicy& policy);

}  // namespace quorix
