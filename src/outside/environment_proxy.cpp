#include "outside/environment_proxy.h"

#include <cstdlib>
#include <string_view>
#include <utility>

#include "outside/curl_support.h"

namespace quorix {
namespace {

std::string lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// no_proxy as libcurl reads it: "*", or names that match the host itself or
// a domain above it ("example.com" and ".example.com" both cover
// "www.example.com").
bool bypassed(const std::string& no_proxy, const std::string& host) {
  std::string_view rest = no_proxy;
  while (!rest.empty()) {
    const auto comma = rest.find(',');
    std::string entry = lower(trimmed(rest.substr(0, comma)));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    if (entry == "*") return true;
    if (entry.starts_with('.')) entry.erase(0, 1);
    if (entry.empty()) continue;
    if (host == entry) return true;
    if (host.size() > entry.size() && host.ends_with(entry) && host[host.size() - entry.size() - 1] == '.') {
      return true;
    }
  }
  return false;
}

}  // namespace

EnvironmentProxyResolver::EnvironmentProxyResolver(Lookup lookup) : lookup_(std::move(lookup)) {
  if (!lookup_) {
    lookup_ = [](const char* name) -> std::optional<std::string> {
      const char* value = std::getenv(name);
      return value ? std::optional<std::string>(value) : std::nullopt;
    };
  }
}

ProxyChoice EnvironmentProxyResolver::resolve(const std::string& url) {
  const CurlUrl parsed = parse_http_url(url);
  if (!parsed) return {};
  const std::string scheme = lower(url_part(parsed.get(), CURLUPART_SCHEME));
  std::string host = lower(url_part(parsed.get(), CURLUPART_HOST));
  if (host.starts_with('[') && host.ends_with(']')) host = host.substr(1, host.size() - 2);

  const auto first_set = [this](std::initializer_list<const char*> names) -> std::string {
    for (const char* name : names) {
      if (auto value = lookup_(name); value && !trimmed(*value).empty()) return trimmed(*value);
    }
    return {};
  };
  // libcurl leaves HTTP_PROXY alone: a CGI program gets it from a request header.
  std::string proxy = scheme == "https" ? first_set({"https_proxy", "HTTPS_PROXY"}) : first_set({"http_proxy"});
  if (proxy.empty()) proxy = first_set({"all_proxy", "ALL_PROXY"});
  if (proxy.empty()) return {};
  // Direct, but by the environment's word: a check names where that came from.
  if (bypassed(first_set({"no_proxy", "NO_PROXY"}), host)) return {.proxy = "", .source = ProxySource::environment};
  // A proxy named without a scheme is an HTTP proxy, as libcurl takes it.
  if (proxy.find("://") == std::string::npos) proxy = "http://" + proxy;
  return {.proxy = proxy, .source = ProxySource::environment};
}

}  // namespace quorix
