/*
 * Decides whether one outgoing request may leave the program: no value means it may, a Refusal
 * says why not. The address is split by libcurl and put through checks that hold for every
 * destination, then its origin picks the rule that judges the rest: the memory service's table of
 * routes, or the AI provider's single POST. An address the user has typed but not saved gets a
 * narrow health check instead. Nothing is kept between calls but the route table, so the answer
 * depends only on the arguments.
 */
#include "outside/reach_rule.h"

#include <algorithm>
#include <array>
#include <memory>
#include <regex>

#include "common/ascii.h"
#include "outside/curl_support.h"

namespace quorix {
namespace {

// The parts of an address the rule looks at, as libcurl (which sends it)
// reads them: so the check and the request cannot disagree on the host.
struct Address {
  std::string scheme;
  std::string host;
  std::string port;
  std::string path;
  std::optional<std::string> query;
  bool has_user_info = false;
  bool has_fragment = false;

  std::string origin() const { return scheme + "://" + host + ":" + port; }
  bool same_origin(const Address& other) const {
    return scheme == other.scheme && host == other.host && port == other.port;
  }
};

// Schemes libcurl does not support still parse, so that refusal_of() can name the scheme in its
// refusal instead of calling the address not absolute.
std::optional<Address> parse(std::string_view text) {
  CurlUrl url(curl_url());
  // Without a scheme libcurl would guess one; only absolute addresses count.
  if (!url ||
      curl_url_set(url.get(), CURLUPART_URL, std::string(text).c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return std::nullopt;
  }
  Address address;
  address.scheme = ascii_lower(url_part(url.get(), CURLUPART_SCHEME));
  address.host = ascii_lower(url_part(url.get(), CURLUPART_HOST));
  address.port = url_part_if(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT).value_or("");
  address.path = url_part_if(url.get(), CURLUPART_PATH).value_or("/");
  address.query = url_part_if(url.get(), CURLUPART_QUERY);
  address.has_user_info = url_part_if(url.get(), CURLUPART_USER) || url_part_if(url.get(), CURLUPART_PASSWORD) ||
                          url_part_if(url.get(), CURLUPART_OPTIONS);
  address.has_fragment = url_part_if(url.get(), CURLUPART_FRAGMENT).has_value();
  return address;
}

// Lets addresses with and without a final slash compare equal: "/api/" becomes "/api", and the
// bare "/" becomes empty.
std::string without_trailing_slashes(std::string path) {
  while (path.ends_with('/')) path.pop_back();
  return path;
}

// With `none` the request must carry no query; with `tenant` its query must start with
// "tenant_id=".
enum class Query { none, tenant };

// The memory service's requests, as paths after the service address.
struct ServiceRoute {
  const char* method;
  // Matched against the whole rest of the path, not searched for in it, so "/health/x" does not
  // pass as "/health".
  std::regex tail;
  Query query;
  bool body;
};

const std::array<ServiceRoute, 8>& service_routes() {
  // Must stand before `routes`, whose patterns are built from it. Both are made on the first call
  // only, as compiling the patterns for each request would be wasteful.
  static const std::string slug = "(google-drive|gmail)";
  static const std::array<ServiceRoute, 8> routes{{
      {"GET", std::regex("/health"), Query::none, false},
      {"GET", std::regex("/connectors/" + slug + "/status"), Query::tenant, false},
      {"GET", std::regex("/connectors/" + slug + "/auth-url"), Query::tenant, false},
      {"POST", std::regex("/connectors/" + slug + "/sync"), Query::none, true},
      {"DELETE", std::regex("/connectors/" + slug), Query::tenant, false},
      {"GET", std::regex("/ingest/status"), Query::none, false},
      {"POST", std::regex("/ask"), Query::none, true},
      {"GET", std::regex("/compiler/artifacts/latest"), Query::tenant, false},
  }};
  return routes;
}

Refusal refused(std::string what, bool other_address = false) { return {"refused: " + std::move(what), other_address}; }

// The bytes are taken as unsigned: where char is signed, those of a UTF-8 letter would be negative
// and count as below 0x20.
bool holds_control_characters(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

// Only the headers in `allowed` (by name, in any case), each at most once.
std::optional<Refusal> header_refusal(const ReachRequest& request, const std::vector<std::string_view>& allowed,
                                      std::string_view where) {
  // Holds names in lower case, so "Content-Type" followed by "content-type" counts as the same
  // header twice.
  std::vector<std::string> seen;
  for (const auto& [name, value] : request.headers) {
    const std::string key = ascii_lower(name);
    // The key is in lower case, so the names in `allowed` must be written that way too or they
    // never match.
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
      return refused("the header `" + name + "` is not sent to " + std::string(where));
    }
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) return refused("the header `" + name + "` twice");
    // Stricter than its message: a tab (0x09) or any other control character in the value is
    // refused as well.
    if (holds_control_characters(value)) return refused("a line break in the header `" + name + "`");
    seen.push_back(key);
  }
  return std::nullopt;
}

// `name` must be given in lower case, since only the request's side is converted.
bool has_header(const ReachRequest& request, std::string_view name) {
  return std::any_of(request.headers.begin(), request.headers.end(),
                     [&](const auto& header) { return ascii_lower(header.first) == name; });
}

// Tries each route of the request's method, cutting the path at its slashes from the right. With
// the base "/api", the path "/api/connectors/gmail/status" is cut to "/status", then
// "/gmail/status", then "/connectors/gmail/status", where the prefix equals the base and the route
// matches. From then on that route alone decides, and its refusal names the exact fault.
std::optional<Refusal> service_refusal(const ReachRequest& request, const Address& address, const Address& service) {
  const std::string base = without_trailing_slashes(service.path);
  for (const auto& route : service_routes()) {
    if (request.method != route.method) continue;
    // The route ends the path; what comes before it is the service's own path.
    for (std::size_t cut = address.path.size(); cut-- > 0;) {
      if (address.path[cut] != '/') continue;
      const std::string prefix = address.path.substr(0, cut);
      const std::string rest = address.path.substr(cut);
      // The prefix is trimmed like the base, so a doubled slash at the join, as in "/api//health",
      // still matches.
      if (without_trailing_slashes(prefix) != base || !std::regex_match(rest, route.tail)) continue;
      if (route.query == Query::none && address.query) return refused("a query on " + rest);
      if (route.query == Query::tenant && !(address.query && address.query->starts_with("tenant_id="))) {
        return refused(rest + " without its tenant");
      }
      if (request.has_body != route.body) {
        return refused(route.body ? rest + " without a body" : "a body on " + request.method + " " + rest);
      }
      if (auto bad = header_refusal(request, {"content-type"}, "the memory service")) return bad;
      // Works both ways: a request without a body must not carry a Content-Type either.
      if (request.has_body != has_header(request, "content-type")) return refused("a body without its Content-Type");
      return std::nullopt;
    }
  }
  return refused(request.method + " " + address.path + " is not a request of the memory service");
}

// The chosen provider's one request: its path, a body, and its headers only.
std::optional<Refusal> provider_refusal(const ReachRequest& request, const Address& address, std::string_view path,
                                        const std::vector<std::string_view>& headers) {
  if (request.method != "POST" || address.path != path || address.query) {
    return refused(request.method + " " + address.path + (address.query ? "?" + *address.query : "") +
                   " is not the AI provider's request");
  }
  if (!request.has_body) return refused("the AI provider's request without a body");
  return header_refusal(request, headers, "the AI provider");
}

// Where the chosen provider is, what its request's path is, and the headers it takes.
struct ProviderRoute {
  // Empty when there is no usable provider address; refusal_of() then takes no request as the
  // provider's.
  std::optional<Address> origin;
  std::string path;
  std::vector<std::string_view> headers;
};

ProviderRoute route_of(const ProviderChoice& choice) {
  if (choice.provider == "openai") {
    return {parse(kOpenAiOrigin), "/v1/chat/completions", {"content-type", "authorization"}};
  }
  if (choice.provider == "local") {
    auto base = parse(choice.local_address);
    // The request's path is appended to this address, so one that already has a query cannot serve
    // as a base.
    if (!base || (base->scheme != "http" && base->scheme != "https") || base->has_user_info || base->query) return {};
    // "/v1/" gives "/v1/chat/completions". Built before `base` is moved from in the return below.
    const std::string path = without_trailing_slashes(base->path) + "/chat/completions";
    return {std::move(base), path, {"content-type"}};  // a server of one's own asks no key
  }
  // Any provider name other than "openai" and "local", an empty one included, ends up here.
  return {parse(kAnthropicOrigin), "/v1/messages", {"content-type", "x-api-key", "anthropic-version"}};
}

// The host is free here, so the request itself is held to the least: a GET without query, body or
// headers, whose path ends in "/health" after any prefix.
std::optional<Refusal> typed_address_refusal(const ReachRequest& request, const Address& address) {
  if (request.method != "GET" || !address.path.ends_with("/health") || address.query) {
    return refused("an address not yet saved is asked only GET …/health, not " + request.method + " " + address.path);
  }
  if (request.has_body || !request.headers.empty()) return refused("a body or headers to an address not yet saved");
  return std::nullopt;
}

}  // namespace

std::optional<Refusal> refusal_of(const ReachRequest& request, std::string_view service_address,
                                  const ProviderChoice& provider) {
  // libcurl reads an address up to its first NUL: what is checked must be
  // all that is sent.
  if (holds_control_characters(request.url) || request.url.find(' ') != std::string::npos) {
    return refused("an address with spaces or control characters");
  }
  const auto address = parse(request.url);
  if (!address) return refused("`" + request.url + "` is not an absolute address");
  if (address->scheme != "http" && address->scheme != "https") {
    return refused("the scheme " + address->scheme + ": only http and https leave the program");
  }
  if (address->has_user_info) return refused("an address with a user name or password");
  if (address->has_fragment) return refused("an address with a fragment");
  if (request.method != "GET" && request.method != "POST" && request.method != "DELETE") {
    return refused("the method " + request.method);
  }

  const ProviderRoute route = route_of(provider);
  // A saved address that does not parse leaves `service` empty, so no request counts as the
  // service's.
  const auto service = parse(service_address.empty() ? kDefaultServiceAddress : service_address);
  const bool to_service =
      service && (service->scheme == "http" || service->scheme == "https") && address->same_origin(*service);
  // A local provider may share the service's machine and port: its one path decides.
  const bool to_provider = route.origin && address->same_origin(*route.origin) &&
                           (!to_service || (request.method == "POST" && address->path == route.path));
  // Comes before the service's rule. With both at one host and port, a POST to the provider's path
  // is judged here, while GET /health goes on to the service's routes.
  if (to_provider) return provider_refusal(request, *address, route.path, route.headers);
  if (to_service) {
    auto refusal = service_refusal(request, *address, *service);
    // A typed address may share the saved service's origin but have another path: with "/api"
    // saved, GET /v2/health fails the service's rule and passes this one. If both refuse, the
    // typed rule's words are returned.
    if (refusal && request.typed_address) return typed_address_refusal(request, *address);
    return refusal;
  }
  if (request.typed_address) return typed_address_refusal(request, *address);
  // The only refusal that sets `other_address`: here the origin itself is at fault, not the
  // method, path, headers or body.
  return refused(address->origin() + " is neither the saved memory service nor the AI provider",
                 /*other_address=*/true);
}

}  // namespace quorix
