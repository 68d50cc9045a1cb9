#include "commands/service_health.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string_view>

#include <curl/curl.h>

#include "outside/connection_probe.h"
#include "outside/curl_support.h"
#include "outside/environment_proxy.h"
#include "outside/reach_rule.h"

namespace quorix {

namespace {

using Clock = std::chrono::steady_clock;

constexpr long kTimeoutMs = 5000;
constexpr long kMaxRedirects = 10;
// A health reply is a few bytes; a service streaming more than this is not
// healthy and must not grow our memory for five seconds.
constexpr std::size_t kMaxBodyBytes = std::size_t{1024} * 1024;

constexpr std::string_view kRunning = "Quorix services are running";
constexpr std::string_view kTimedOut = "Service health check timed out";
constexpr std::string_view kUnreachable = "Cannot reach Quorix services";
constexpr std::string_view kNoClient = "Could not create HTTP client";
constexpr std::string_view kRedirectedOutside = "Redirected outside the memory service";

// The IANA HTTP status code registry; codes it lists as unused are left out.
std::string_view reason_phrase(long code) {
  switch (code) {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 102: return "Processing";
    case 103: return "Early Hints";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 203: return "Non-Authoritative Information";
    case 204: return "No Content";
    case 205: return "Reset Content";
    case 206: return "Partial Content";
    case 207: return "Multi-Status";
    case 208: return "Already Reported";
    case 226: return "IM Used";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 305: return "Use Proxy";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 421: return "Misdirected Request";
    case 422: return "Unprocessable Content";
    case 423: return "Locked";
    case 424: return "Failed Dependency";
    case 425: return "Too Early";
    case 426: return "Upgrade Required";
    case 428: return "Precondition Required";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 451: return "Unavailable For Legal Reasons";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    case 506: return "Variant Also Negotiates";
    case 507: return "Insufficient Storage";
    case 508: return "Loop Detected";
    case 510: return "Not Extended";
    case 511: return "Network Authentication Required";
    default: return "<unknown status code>";
  }
}

ServiceHealth offline(std::string_view message) {
  return {"offline", std::nullopt, std::nullopt, std::string(message)};
}

struct Probe {
  CURL* curl = nullptr;
  Clock::time_point sent;
  // Set at the end of each response head; the last one is the head of the
  // response that ends the redirect chain.
  std::optional<Clock::time_point> head_end;
  ResponseHeads heads;
  // The response that the outcome is read from: one that libcurl will not
  // follow any further.
  bool final_head = false;
  long code = 0;
  std::string body;
  bool body_complete = false;
  bool redirect = false;  // the final head is a redirect to follow
};

long response_code(CURL* curl) {
  long code = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
  return code;
}

bool is_success(long code) { return code >= 200 && code <= 299; }

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& probe = *static_cast<Probe*>(user);
  const std::size_t length = size * count;
  switch (probe.heads.take(std::string_view(data, length))) {
    case ResponseHeads::Line::head_start: probe.head_end.reset(); break;
    case ResponseHeads::Line::head_end: {
      probe.head_end = Clock::now();
      const long code = response_code(probe.curl);
      // Redirects are followed here, not by libcurl, so each target is checked first.
      if (!probe.heads.passed_over(code, /*following_redirects=*/false)) {
        probe.final_head = true;
        probe.code = code;
        if (is_followed_redirect(code) && !probe.heads.location().empty()) {
          probe.redirect = true;
          return 0;
        }
        // Only a success has its body read; stopping here also spares
        // waiting on the body of an error page.
        if (!is_success(code)) return 0;
      }
      break;
    }
    default:
      // Header fields, and chunked trailers outside any head.
      break;
  }
  return length;
}

// For a response whose end of head went unseen: libcurl also accepts a head
// cut short by the connection closing. It arrived by now at the latest.
void settle_on_last_response(Probe& probe) {
  probe.final_head = true;
  probe.code = response_code(probe.curl);
  if (!probe.head_end) {
    probe.head_end = Clock::now();
  }
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& probe = *static_cast<Probe*>(user);
  const std::size_t length = size * count;
  // A body after a head whose end went unseen belongs to that head.
  if (!probe.final_head) {
    settle_on_last_response(probe);
  }
  if (!is_success(probe.code) || probe.body.size() + length > kMaxBodyBytes) {
    return 0;
  }
  probe.body.append(data, length);
  return length;
}

std::optional<std::string> version_of(const std::string& body) {
  const auto reply = nlohmann::json::parse(body, nullptr, false);
  if (!reply.is_object()) {
    return std::nullopt;
  }
  const auto found = reply.find("version");
  if (found == reply.end() || !found->is_string()) {
    return std::nullopt;
  }
  return found->get<std::string>();
}

// libcurl asks at least about once a second, even while nothing arrives.
int on_progress(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

template <typename Value>
bool set(CURL* curl, CURLoption option, Value value) {
  return curl_easy_setopt(curl, option, value) == CURLE_OK;
}

}  // namespace

std::optional<std::string> health_probe_address(const std::string& api_url) {
  // The same address the connection check asks: one rule for where /health is.
  return check_health_address(api_url);
}

void to_json(nlohmann::ordered_json& json, const ServiceHealth& health) {
  json = nlohmann::ordered_json::object();
  json["status"] = health.status;
  json["latency_ms"] = health.latency_ms ? nlohmann::ordered_json(*health.latency_ms) : nullptr;
  json["version"] = health.version ? nlohmann::ordered_json(*health.version) : nullptr;
  json["message"] = health.message;
}

ServiceHealth check_service_health(const std::string& api_url, const std::atomic<bool>* stop, ProxyResolver* proxies) {
  Curl curl(curl_ready() ? curl_easy_init() : nullptr);
  Probe probe;
  probe.curl = curl.get();
  // NOSIGNAL: signals are process-wide and probes run on several threads.
  // QUICK_EXIT: a probe whose name lookup never answers leaves libcurl's
  // lookup thread behind when it gives up, instead of waiting for it.
  // SUPPRESS_CONNECT_HEADERS: a proxy's CONNECT reply is not the service's head.
  const bool configured =
      curl && set(curl.get(), CURLOPT_NOSIGNAL, 1L) && set(curl.get(), CURLOPT_QUICK_EXIT, 1L) &&
      set(curl.get(), CURLOPT_FOLLOWLOCATION, 0L) && set(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https") &&
      set(curl.get(), CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) && set(curl.get(), CURLOPT_HEADERFUNCTION, &on_header) &&
      set(curl.get(), CURLOPT_HEADERDATA, &probe) && set(curl.get(), CURLOPT_WRITEFUNCTION, &on_body) &&
      set(curl.get(), CURLOPT_WRITEDATA, &probe);
  if (!configured) {
    return offline(kNoClient);
  }

  const auto address = health_probe_address(api_url);
  CurlUrl url = address ? parse_http_url(*address) : nullptr;
  const CurlUrl first_url(url ? curl_url_dup(url.get()) : nullptr);
  if (!url || !first_url || !set(curl.get(), CURLOPT_CURLU, url.get())) {
    return offline(kUnreachable);
  }
  // The chosen proxy is the whole answer, as in the HTTP client.
  const ProxyChoice proxy = proxies ? proxies->resolve(*address) : environment_proxy_choice(*address);
  if (!set(curl.get(), CURLOPT_PROXY, proxy.proxy.c_str()) || !set(curl.get(), CURLOPT_NOPROXY, "")) {
    return offline(kNoClient);
  }
  if (stop && !(set(curl.get(), CURLOPT_NOPROGRESS, 0L) && set(curl.get(), CURLOPT_XFERINFOFUNCTION, &on_progress) &&
                set(curl.get(), CURLOPT_XFERINFODATA, stop))) {
    return offline(kNoClient);
  }

  // Latency runs from here, so it includes name lookup and connecting, to
  // the end of the final response head (see on_header).
  probe.sent = Clock::now();
  CURLcode result = CURLE_OK;
  for (long hops = 0;; ++hops) {
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - probe.sent).count();
    if (!set(curl.get(), CURLOPT_TIMEOUT_MS, std::max<long>(1, kTimeoutMs - static_cast<long>(spent)))) {
      return offline(kNoClient);
    }
    result = curl_easy_perform(curl.get());
    if (!probe.redirect) break;
    if (hops >= kMaxRedirects) return offline(kUnreachable);
    // Each target is a new request under the reach rule: the service's own
    // origin and a route it allows for a GET, with api_url as the service.
    CurlUrl next = resolve_redirect(url.get(), probe.heads.location());
    const std::string target = next ? url_part(next.get(), CURLUPART_URL) : std::string();
    if (!next || !same_origin(next.get(), first_url.get()) ||
        refusal_of({.url = target, .method = "GET"}, api_url.empty() ? kDefaultServiceAddress : api_url)) {
      return offline(kRedirectedOutside);
    }
    if (!set(curl.get(), CURLOPT_CURLU, next.get())) return offline(kNoClient);
    url = std::move(next);
    probe.redirect = false;
    probe.final_head = false;
    probe.head_end.reset();
    probe.heads = ResponseHeads{};
    probe.code = 0;
    probe.body.clear();
  }
  probe.body_complete = result == CURLE_OK;

  if (!probe.final_head && result == CURLE_OK) {
    settle_on_last_response(probe);
  }
  // A status line without a three-digit code is no usable response.
  if (probe.final_head && probe.code >= 100 && probe.code <= 999) {
    const auto latency = std::chrono::duration_cast<std::chrono::milliseconds>(*probe.head_end - probe.sent);
    const auto latency_ms = static_cast<std::uint64_t>(latency.count());
    if (is_success(probe.code)) {
      // A body cut short (time-out, reset, oversize) has no version;
      // the service still answered, so it stays online.
      auto version = probe.body_complete ? version_of(probe.body) : std::nullopt;
      return {"online", latency_ms, std::move(version), std::string(kRunning)};
    }
    return {"degraded", latency_ms, std::nullopt,
            "Service returned " + std::to_string(probe.code) + " " + std::string(reason_phrase(probe.code))};
  }
  if (result == CURLE_OPERATION_TIMEDOUT) {
    return {"degraded", std::uint64_t{kTimeoutMs}, std::nullopt, std::string(kTimedOut)};
  }
  return offline(kUnreachable);
}

}  // namespace quorix
