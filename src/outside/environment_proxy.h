#pragma once
// The proxy the environment names for an address, read as libcurl reads it:
// http_proxy for http (never HTTP_PROXY, which a CGI request can set),
// https_proxy or HTTPS_PROXY for https, then all_proxy or ALL_PROXY; no_proxy
// or NO_PROXY lists the hosts that go directly. The HTTP client hands every
// request an explicit choice, so this is the one reading of the environment.

#include <functional>
#include <string>
#include <utility>

#include "platform/proxy_resolver.h"

namespace quorix {

// A variable's value, or nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// What the environment says for `url`: a proxy (source environment), direct
// because no_proxy names the host (source environment, no proxy), or nothing
// set (source none). An address that is not http or https goes directly.
ProxyChoice environment_proxy_choice(const std::string& url, const EnvironmentLookup& lookup);
ProxyChoice environment_proxy_choice(const std::string& url);  // the process environment

// Whether a no_proxy list names `host`: "*" names every host; an entry names
// itself and its subdomains (a leading dot is the same); an IP entry may be
// a CIDR range ("10.0.0.0/8", "fd00::/8"). Names compare without case.
bool no_proxy_names(const std::string& list, const std::string& host);

// The environment alone: for a platform that has no proxy settings of its own.
class EnvironmentProxyResolver final : public ProxyResolver {
 public:
  // `lookup` reads one variable; by default the process environment.
  explicit EnvironmentProxyResolver(EnvironmentLookup lookup = {}) : lookup_(std::move(lookup)) {}
  ProxyChoice resolve(const std::string& url) override {
    return lookup_ ? environment_proxy_choice(url, lookup_) : environment_proxy_choice(url);
  }

 private:
  EnvironmentLookup lookup_;
};

// The proxy's host and port, for a message: never its user or password.
std::string proxy_display_name(const std::string& proxy);

}  // namespace quorix
