/*
 * Picks the proxy for an address from environment variables and shortens a proxy address for
 * messages. environment_proxy_choice takes the first non-empty variable for the address's scheme,
 * then lets the no_proxy list overrule it. no_proxy_names splits that list at commas, and
 * entry_names tests one entry: bit by bit when the host is an IP address, by name otherwise.
 */
#include "outside/environment_proxy.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "common/ascii.h"
#include "outside/curl_support.h"

namespace quorix {

namespace {

// The result is a view into `text` and lasts no longer than the text behind it.
std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// An IP address as bytes, IPv4 or IPv6; nothing for a name.
struct IpAddress {
  // An IPv4 address fills only the first 4 of the 16 bytes; bits() tells how many count.
  int family = 0;
  std::array<unsigned char, 16> bytes{};
  int bits() const { return family == AF_INET ? 32 : 128; }
};

std::optional<IpAddress> ip_of(std::string text) {
  // An IPv6 host in an address is written in brackets, as "[::1]", which inet_pton does not
  // accept.
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
  IpAddress address;
  if (inet_pton(AF_INET, text.c_str(), address.bytes.data()) == 1) {
    address.family = AF_INET;
    return address;
  }
  if (inet_pton(AF_INET6, text.c_str(), address.bytes.data()) == 1) {
    address.family = AF_INET6;
    return address;
  }
  return std::nullopt;
}

bool in_range(const IpAddress& host, const IpAddress& network, int prefix) {
  // The bound on `prefix` also keeps the byte index inside the address: /33 on IPv4 matches
  // nothing, while /0 matches every address of the family.
  if (host.family != network.family || prefix < 0 || prefix > host.bits()) return false;
  for (int bit = 0; bit < prefix; ++bit) {
    // Bits count from the highest of each byte: bit 9 is byte 1, mask 0x40.
    const auto mask = static_cast<unsigned char>(0x80U >> (bit % 8));
    const auto at = static_cast<std::size_t>(bit / 8);
    if ((host.bytes.at(at) & mask) != (network.bytes.at(at) & mask)) return false;
  }
  return true;
}

bool entry_names(std::string_view entry, const std::string& host) {
  if (entry.empty()) return false;
  if (const auto host_ip = ip_of(host)) {
    std::string network(entry);
    // Without a slash all the bits must agree, so the entry names one address.
    int prefix = host_ip->bits();
    if (const auto slash = entry.find('/'); slash != std::string_view::npos) {
      network = std::string(entry.substr(0, slash));
      const std::string bits(entry.substr(slash + 1));
      // At most three digits keeps std::stoi from overflowing; a value such as 999 is then turned
      // down by in_range.
      if (bits.empty() || bits.find_first_not_of("0123456789") != std::string::npos || bits.size() > 3) return false;
      prefix = std::stoi(bits);
    }
    const auto network_ip = ip_of(network);
    return network_ip && in_range(*host_ip, *network_ip, prefix);
  }
  if (entry.front() == '.') entry.remove_prefix(1);
  const std::string name = ascii_lower(host);
  const std::string wanted = ascii_lower(entry);
  if (name == wanted) return true;
  // The dot keeps the match on a label boundary: for "example.com", "api.example.com" has '.' at
  // index 3 and matches, while "myexample.com" has 'y' at index 1 and does not.
  return name.size() > wanted.size() && name.ends_with(wanted) && name[name.size() - wanted.size() - 1] == '.';
}

// Hands back the lookup's own pointer, which must outlast later lookups: the proxy's value is used
// after no_proxy has been read.
const char* first_set(const EnvironmentLookup& lookup, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* value = lookup(name);
    // A variable set to empty text counts as unset, and the next name is tried.
    if (value && *value) return value;
  }
  return nullptr;
}

}  // namespace

bool no_proxy_names(const std::string& list, const std::string& host) {
  if (trimmed(list) == "*") return true;
  std::string_view rest(list);
  while (!rest.empty()) {
    const auto comma = rest.find(',');
    // With no comma left, substr takes the whole remainder. An empty entry, as in "a,,b", matches
    // nothing.
    if (entry_names(trimmed(rest.substr(0, comma)), host)) return true;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return false;
}

ProxyChoice environment_proxy_choice(const std::string& url, const EnvironmentLookup& lookup) {
  const CurlUrl parsed = parse_http_url(url);
  if (!parsed) return {};
  const bool secure = url_part(parsed.get(), CURLUPART_SCHEME) == "https";
  const char* proxy = secure ? first_set(lookup, {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
                             : first_set(lookup, {"http_proxy", "all_proxy", "ALL_PROXY"});
  if (!proxy) return {};
  // Read only once a proxy is found: with none set, the source stays none even if no_proxy names
  // the host.
  const char* no_proxy = first_set(lookup, {"no_proxy", "NO_PROXY"});
  if (no_proxy && no_proxy_names(no_proxy, url_part(parsed.get(), CURLUPART_HOST))) {
    return {"", ProxySource::environment};
  }
  return {proxy, ProxySource::environment};
}

ProxyChoice environment_proxy_choice(const std::string& url) {
  return environment_proxy_choice(url, [](const char* name) { return std::getenv(name); });
}

std::string proxy_display_name(const std::string& proxy) {
  // libcurl takes "host:port" as an http proxy; so does this.
  CurlUrl url(curl_url());
  // CURLU_NON_SUPPORT_SCHEME accepts schemes this libcurl build cannot transfer with, since the
  // address is only taken apart here.
  if (!url || curl_url_set(url.get(), CURLUPART_URL, proxy.c_str(), CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) !=
                  CURLUE_OK) {
    return "the proxy";
  }
  std::string name = url_part(url.get(), CURLUPART_HOST);
  const std::string port = url_part(url.get(), CURLUPART_PORT);
  if (!port.empty()) name += ":" + port;
  return name.empty() ? "the proxy" : name;
}

}  // namespace quorix
