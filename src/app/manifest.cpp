#include "app/manifest.h"

namespace quorix::manifest {
namespace {

constexpr std::string_view kAiProviderOrigin = "https://api.anthropic.com";
constexpr std::string_view kFontStylesOrigin = "https://fonts.googleapis.com";
constexpr std::string_view kFontFilesOrigin = "https://fonts.gstatic.com";

}  // namespace

std::string hosted_api_url() { return QUORIX_HOSTED_API_URL; }

std::string origin_of(std::string_view url) {
  auto scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) return std::string(url);
  auto path_start = url.find_first_of("/?#", scheme_end + 3);
  return std::string(url.substr(0, path_start));
}

std::string configured_content_security_policy() {
  const std::string hosted = origin_of(hosted_api_url());
  // "http:" and "https:" let the document reach the memory service wherever
  // the user points it: loopback on any port, a private workspace on the
  // local network, or any https address.
  return "default-src 'self'; "
         "connect-src 'self' " +
         std::string(kAiProviderOrigin) + " " + hosted + " " + std::string(kFontStylesOrigin) + " " +
         std::string(kFontFilesOrigin) + " http: https:; " + "style-src 'self' 'unsafe-inline' " +
         std::string(kFontStylesOrigin) + "; " + "font-src 'self' " + std::string(kFontFilesOrigin) + "; " +
         "img-src 'self' data: asset: https:";
}

}  // namespace quorix::manifest
