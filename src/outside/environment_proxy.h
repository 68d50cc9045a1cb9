#pragma once
// The proxy choice as the environment alone makes it: http_proxy for http,
// https_proxy for https, else all_proxy, unless no_proxy names the host.
// libcurl reads the same variables; this says which one it would take, so a
// connection check can name it.

#include <functional>
#include <optional>
#include <string>

#include "platform/proxy_resolver.h"

namespace quorix {

class EnvironmentProxyResolver : public ProxyResolver {
 public:
  using Lookup = std::function<std::optional<std::string>(const char* name)>;

  // `lookup` reads one variable; by default the process environment.
  explicit EnvironmentProxyResolver(Lookup lookup = {});

  ProxyChoice resolve(const std::string& url) override;

 private:
  Lookup lookup_;
};

}  // namespace quorix
