/*
 * Turns a typed address into one uniform text, or into an error that says why it was turned down.
 * read_service_address trims the text and tests its raw characters, lets libcurl split the rest,
 * then builds the answer from scheme, host, port and path. The host passes through ascii_host and
 * then short_ipv6. The built text is parsed a second time before it is returned, and nothing is
 * kept between calls.
 */
#include "outside/service_address.h"

#include <algorithm>
#include <array>

#include <arpa/inet.h>
#include <curl/curl.h>
#include <idn2.h>

#include "outside/curl_support.h"

namespace quorix {
namespace {

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x80; });
}

std::string lower(std::string text) {
  // Only A to Z change, whatever the locale, so the bytes of UTF-8 characters pass through
  // untouched.
  for (char& c : text) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return text;
}

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// UTS #46 as browsers apply it, not the process's locale (libcurl's own
// conversion goes through the locale, and a C locale cannot read UTF-8).
Result<std::string> ascii_host(const std::string& host) {
  // An ASCII host skips the IDNA lookup, so a bracketed IPv6 host gets through here too.
  if (is_ascii(host)) return lower(host);
  char* converted = nullptr;
  // Nontransitional processing keeps "ß" as a letter of its own: "faß.de" becomes "xn--fa-hia.de",
  // not "fass.de".
  const int status = idn2_lookup_u8(reinterpret_cast<const uint8_t*>(host.c_str()),
                                    reinterpret_cast<uint8_t**>(&converted), IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL);
  if (status != IDN2_OK || converted == nullptr) {
    return Error{"the name " + host + " is not a valid internationalised name"};
  }
  std::string ascii(converted);
  idn2_free(converted);
  return lower(ascii);
}

// "[::FFFF:127.0.0.1]" and "[::ffff:7f00:1]" are one host: written one way.
std::string short_ipv6(const std::string& host) {
  if (host.size() < 2 || host.front() != '[' || host.back() != ']') return host;
  const std::string inner = host.substr(1, host.size() - 2);
  std::array<unsigned char, 16> bytes{};
  std::array<char, INET6_ADDRSTRLEN> text{};
  // Going through the 16 bytes leaves one spelling: "[0:0:0:0:0:0:0:1]" becomes "[::1]". Text that
  // inet_pton cannot read comes back unchanged.
  if (inet_pton(AF_INET6, inner.c_str(), bytes.data()) != 1 ||
      inet_ntop(AF_INET6, bytes.data(), text.data(), text.size()) == nullptr) {
    return host;
  }
  return "[" + std::string(text.data()) + "]";
}

bool has_part(CURLU* url, CURLUPart part) { return !url_part(url, part).empty(); }

}  // namespace

Result<std::string> read_service_address(std::string_view typed) {
  const std::string_view text = trimmed(typed);
  if (text.empty()) return std::string();
  // The bytes are compared as unsigned: as signed chars, those of non-ASCII letters would be
  // negative and count as control characters.
  if (std::any_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; })) {
    return Error{"the address holds a control character"};
  }
  // A browser reads "\" as "/", libcurl as a character of the path.
  if (text.find('\\') != std::string_view::npos) return Error{"the address holds a backslash (write / instead)"};
  // Without a colon the whole text is taken, so "localhost" and "localhost:8000" both give
  // "localhost" and are refused.
  const std::string lowered = lower(std::string(text.substr(0, text.find(':'))));
  if (lowered != "http" && lowered != "https") return Error{"the address must start with http:// or https://"};

  CurlUrl url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, std::string(text).c_str(), CURLU_URLENCODE) != CURLUE_OK) {
    return Error{"the address cannot be read"};
  }
  if (has_part(url.get(), CURLUPART_USER) || has_part(url.get(), CURLUPART_PASSWORD) ||
      has_part(url.get(), CURLUPART_OPTIONS)) {
    return Error{"the address holds a user name or password"};
  }
  // The typed text is searched, not the parsed parts, so a bare "?" or "#" with nothing after it
  // is refused as well.
  if (text.find('?') != std::string_view::npos) return Error{"the address holds a query (?…)"};
  if (text.find('#') != std::string_view::npos) return Error{"the address holds a fragment (#…)"};

  const std::string host = url_part(url.get(), CURLUPART_HOST);
  if (host.empty()) return Error{"the address names no host"};
  auto ascii = ascii_host(host);
  if (!ascii) return Error{ascii.error()};
  std::string address = lower(url_part(url.get(), CURLUPART_SCHEME)) + "://" + short_ipv6(ascii.value());
  if (const std::string port = url_part(url.get(), CURLUPART_PORT); !port.empty()) address += ":" + port;
  // "/api//" becomes "/api" and "/" becomes empty, so a path such as "/health" can be appended
  // without doubling the slash.
  std::string path = url_part(url.get(), CURLUPART_PATH);
  while (path.ends_with('/')) path.pop_back();
  address += path;

  // The reading must be one libcurl sends as it is.
  CurlUrl check = parse_http_url(address);
  if (!check || lower(url_part(check.get(), CURLUPART_HOST)) != short_ipv6(ascii.value())) {
    return Error{"the address cannot be read"};
  }
  return address;
}

}  // namespace quorix
