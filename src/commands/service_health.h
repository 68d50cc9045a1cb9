#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "outside/http_client.h"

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

// Sends one GET to check_health_address(api_url) through `client`, with a
// 5-second total time-out, and hands the outcome to `done`, once, on the
// client's thread (it must not block). A redirect is followed (up to 10) only
// where the reach rule admits a GET of the service api_url names, on its
// origin; any other is offline, "Redirected outside the memory service". An
// address that is not http or https is answered at once, from the calling
// thread, without a request. Closing the client ends a probe at once
// (offline).
void check_service_health(HttpClient& client, const std::string& api_url, std::function<void(ServiceHealth)> done);

}  // namespace quorix
