#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/proxy_resolver.h"

namespace quorix {

// The health report of check_service_health. Every network outcome ends up
// here; the probe itself never fails.
struct ServiceHealth {
  std::string status;  // "online", "degraded" or "offline"
  std::optional<std::uint64_t> latency_ms;
  std::optional<std::string> version;
  std::string message;

  bool operator==(const ServiceHealth&) const = default;
};

// Written with the keys in their fixed order and null for an absent value.
void to_json(nlohmann::ordered_json& json, const ServiceHealth& health);

// The address the probe asks: the service address's scheme, authority and
// path (trailing slashes removed) + "/health", without its query or
// fragment; nothing for an address that is not http or https.
std::optional<std::string> health_probe_address(const std::string& api_url);

// Sends one GET to health_probe_address(api_url) with a fresh client and a
// 5-second total time-out, and reports the outcome. A redirect is followed
// (up to 10) only where the reach rule admits a GET of the service api_url
// names, on its origin; any other is offline, "Redirected outside the memory
// service". Blocks for up to those 5 seconds (after the proxy lookup, which a
// PAC file may draw out), so run it off the main loop; any number of probes
// may run at once
// from different threads. Setting `*stop` ends a probe within about a second
// (as offline): the program is closing. It goes through the proxy `proxies`
// chooses for the address (asked on the probe's own thread), or without one,
// the environment's.
ServiceHealth check_service_health(const std::string& api_url, const std::atomic<bool>* stop = nullptr,
                                   ProxyResolver* proxies = nullptr);

}  // namespace quorix
