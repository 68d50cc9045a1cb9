// The service address's reading on any text typed: a reading is one libcurl
// sends as it is, reads the same again, and is the saved service whose
// /health the reach rule admits, as the page asks it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "outside/curl_support.h"
#include "outside/reach_rule.h"
#include "outside/service_address.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorix;
  const std::string typed(reinterpret_cast<const char*>(data), size);
  const auto reading = read_service_address(typed);
  if (!reading || reading.value().empty()) return 0;
  const std::string& address = reading.value();
  if (!parse_http_url(address)) std::abort();
  const auto again = read_service_address(address);
  if (!again || again.value() != address) std::abort();
  if (refusal_of({.url = address + "/health", .method = "GET"}, address)) std::abort();
  if (refusal_of({.url = address + "/health", .method = "GET", .typed_address = true}, kDefaultServiceAddress)) {
    std::abort();
  }
  return 0;
}
