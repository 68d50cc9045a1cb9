#pragma once
// The connection check: the way to a memory service's /health, one step at a
// time, so the step that fails is the one named. The steps, in order:
//   Address       the address as libcurl reads it, and the one request asked;
//   Proxy         the proxy in use and where that choice came from;
//   Name lookup   the addresses found for the host connected to (the
//                 proxy's when there is one);
//   Connection    to the proxy or the service, nothing sent (CONNECT_ONLY);
//   TLS           for https: protocol, the certificate's subject, issuer and
//                 end of validity, and whether this system trusts it;
//   GET /health   through the program's own HTTP client: status, time, and
//                 the service's version.
// A step after a failing one is not reached (ok: none). The details are
// plain words: no key, header or body, and a proxy's password is left out.
//
// Only GET <address>/health is sent, with no header of ours and no key: the
// reach rule's own rule for an address not yet saved.

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "outside/http_client.h"
#include "platform/proxy_resolver.h"

namespace quorix {

struct CheckStep {
  std::string name;
  std::optional<bool> ok;  // none: not reached
  std::string detail;

  bool operator==(const CheckStep&) const = default;
};

// The step names, as the page shows them.
// NOLINTBEGIN(readability-identifier-naming)
namespace check_step {
inline constexpr const char* address = "Address";
inline constexpr const char* proxy = "Proxy";
inline constexpr const char* lookup = "Name lookup";
inline constexpr const char* connection = "Connection";
inline constexpr const char* tls = "TLS";
inline constexpr const char* health = "GET /health";
}  // namespace check_step
// NOLINTEND(readability-identifier-naming)

struct ProbeLimits {
  std::chrono::milliseconds lookup{5000};
  std::chrono::milliseconds connect{5000};
  std::chrono::milliseconds health{6000};
};

// Runs the steps for the service at `address` (its base address, as typed or
// saved). Blocks for up to the sum of the limits: run it off the event loop.
// Setting `stop` ends it within about a second, the steps left not reached.
// `refusal` is the reach rule's word on GET <address>/health, if it refuses.
std::vector<CheckStep> check_connection(const std::string& address, const std::optional<std::string>& refusal,
                                        ProxyResolver& proxies, HttpClient& client, const std::atomic<bool>& stop,
                                        const ProbeLimits& limits = {});

// The health address the check asks, as check_service_health builds it; none
// when `address` is no http or https address.
std::optional<std::string> check_health_address(const std::string& address);

// Why OpenSSL did not trust a certificate, in plain words, from its verify
// result (X509_V_ERR_*); X509_V_OK after a failed check means the name.
std::string untrusted_reason(long verify_result, const std::string& host);

}  // namespace quorix
