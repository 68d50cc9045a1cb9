// The reach rule on any address the page might send: whatever it admits is
// an http or https address, and the AI provider's key goes only to the
// provider. Input: the request's address, a line feed, the saved service
// address; the first byte picks the method and whether the key is sent.
#include <strings.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include <curl/curl.h>

#include "outside/curl_support.h"
#include "outside/reach_rule.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorix;
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto split = text.find('\n');
  ReachRequest request;
  request.url = text.substr(0, split);
  const std::string service = split == std::string::npos ? std::string() : text.substr(split + 1);
  static const char* const kMethods[] = {"GET", "POST", "DELETE", "PUT"};
  request.method = kMethods[choice & 3];
  request.has_body = (choice & 4) != 0;
  if (request.has_body) request.headers.emplace_back("Content-Type", "application/json");
  const bool sends_key = (choice & 8) != 0;
  if (sends_key) request.headers.emplace_back("x-api-key", "sk-ant-fuzz");
  request.typed_address = (choice & 16) != 0;

  if (refusal_of(request, service)) return 0;
  // Read the admitted address as the client that sends it does.
  const quorix::CurlUrl url = quorix::parse_http_url(request.url);
  if (!url) std::abort();
  // Host names are compared as DNS does: without regard to case.
  if (sends_key && (quorix::url_part(url.get(), CURLUPART_SCHEME) != "https" ||
                    ::strcasecmp(quorix::url_part(url.get(), CURLUPART_HOST).c_str(), "api.anthropic.com") != 0)) {
    std::abort();
  }
  return 0;
}
