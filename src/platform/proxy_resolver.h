#pragma once
// Which proxy, if any, a request to an address goes through, as the desktop
// decides it: its own proxy settings (GNOME's, KDE's, a PAC file) where it
// has them, else the environment's http_proxy / https_proxy / no_proxy.

#include <functional>
#include <string>

namespace quorix {

// Where a proxy choice came from, for a user or an IT desk to read.
enum class ProxySource {
  none,             // nothing is configured: requests go directly
  desktop_setting,  // the desktop's own manual proxy setting
  pac,              // a proxy auto-configuration file the desktop names
  environment,      // http_proxy, https_proxy, all_proxy, no_proxy
};

struct ProxyChoice {
  // Empty for a direct connection, else the proxy's address as libcurl takes
  // it: "http://host:port", "https://host:port", "socks5h://host:port", …
  std::string proxy;
  ProxySource source = ProxySource::none;
};

class ProxyResolver {
 public:
  virtual ~ProxyResolver() = default;
  // May block (a PAC file is fetched and run): never call it on the event
  // loop. Safe to call from several threads at once. A resolver that fails
  // answers with the environment's choice.
  virtual ProxyChoice resolve(const std::string& url) = 0;
};

// The environment's choice for an address (http_proxy, https_proxy,
// no_proxy, …), which a desktop resolver falls back to. The program reads
// the environment one way for every request, and hands that reading down.
using EnvironmentProxies = std::function<ProxyChoice(const std::string& url)>;

}  // namespace quorix
