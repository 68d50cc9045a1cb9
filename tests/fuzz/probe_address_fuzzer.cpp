// The health probe's address: any service address gives nothing or an http
// or https address that ends in "/health" and carries no query or fragment.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "outside/connection_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorix;
  const std::string api_url(reinterpret_cast<const char*>(data), size);
  auto address = quorix::check_health_address(api_url);
  if (!address) return 0;
  const bool web = address->starts_with("http://") || address->starts_with("https://");
  if (!web || !address->ends_with("/health") || address->find_first_of("?#") != std::string::npos) std::abort();
  return 0;
}
