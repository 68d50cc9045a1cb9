#include "commands/service_health.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include "outside/connection_probe.h"
#include "outside/reach_rule.h"

namespace quorix {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kTimeout{5000};
// A health reply is a few bytes; a service streaming more than this is not
// healthy and must not grow our memory for five seconds.
constexpr std::size_t kMaxBodyBytes = std::size_t{1024} * 1024;

constexpr std::string_view kRunning = "Quorix services are running";
constexpr std::string_view kTimedOut = "Service health check timed out";
constexpr std::string_view kUnreachable = "Cannot reach Quorix services";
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

bool is_success(long code) { return code >= 200 && code <= 299; }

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

// What one probe has seen so far. Its callbacks run on the client's thread,
// one after another; only the request's id comes from the sending thread.
struct Probe {
  Clock::time_point sent = Clock::now();
  std::optional<long> status;  // the final head's
  double head_ms = 0;
  std::string body;
  bool body_cut = false;  // past kMaxBodyBytes: the probe was stopped there

  std::mutex mutex;
  std::uint64_t id = 0;         // under mutex: 0 until send() has returned
  bool stop_once_sent = false;  // under mutex

  // Ends the request: at once when its id is known, else as soon as it is.
  void stop(HttpClient& client) {
    std::uint64_t known = 0;
    {
      const std::lock_guard lock(mutex);
      known = id;
      stop_once_sent = known == 0;
    }
    if (known != 0) client.stop(known);
  }
};

ServiceHealth answered(long status, double head_ms, std::optional<std::string> version) {
  // A status line without a three-digit code is no usable response.
  if (status < 100 || status > 999) return offline(kUnreachable);
  const auto latency_ms = static_cast<std::uint64_t>(head_ms);
  if (is_success(status)) return {"online", latency_ms, std::move(version), std::string(kRunning)};
  return {"degraded", latency_ms, std::nullopt,
          "Service returned " + std::to_string(status) + " " + std::string(reason_phrase(status))};
}

ServiceHealth health_of(const Probe& probe, const HttpOutcome& outcome) {
  if (const auto* reply = std::get_if<HttpReply>(&outcome)) {
    const bool whole = !probe.body_cut && is_success(reply->status);
    return answered(reply->status, reply->head_ms, whole ? version_of(probe.body) : std::nullopt);
  }
  // A body cut short (time-out, reset, oversize) has no version; the service
  // still answered, so it is judged by its head.
  if (probe.status) return answered(*probe.status, probe.head_ms, std::nullopt);
  const auto& failure = std::get<HttpFailure>(outcome);
  if (failure.reason == failure_reason::redirected) return offline(kRedirectedOutside);
  // Whatever the client names it (a silent proxy is "not answering"), a
  // request that ran its whole time without a head has timed out.
  const bool ran_out = failure.reason != failure_reason::closing && failure.reason != failure_reason::stopped &&
                       Clock::now() - probe.sent >= kTimeout;
  if (failure.reason == failure_reason::timeout || ran_out) {
    return {"degraded", static_cast<std::uint64_t>(kTimeout.count()), std::nullopt, std::string(kTimedOut)};
  }
  return offline(kUnreachable);
}

}  // namespace

void to_json(nlohmann::ordered_json& json, const ServiceHealth& health) {
  json = nlohmann::ordered_json::object();
  json["status"] = health.status;
  json["latency_ms"] = health.latency_ms ? nlohmann::ordered_json(*health.latency_ms) : nullptr;
  json["version"] = health.version ? nlohmann::ordered_json(*health.version) : nullptr;
  json["message"] = health.message;
}

void check_service_health(HttpClient& client, const std::string& api_url, std::function<void(ServiceHealth)> done) {
  // The same address the connection check asks: one rule for where /health is.
  const auto address = check_health_address(api_url);
  if (!address) return done(offline(kUnreachable));
  auto probe = std::make_shared<Probe>();
  HttpRequest request;
  request.url = *address;
  request.method = "GET";
  request.timeout = kTimeout;
  // Each target is a new request under the reach rule: a route it allows
  // for a GET, with api_url as the service (the client keeps the origin).
  request.redirect_check = [service = api_url.empty() ? std::string(kDefaultServiceAddress) : api_url](
                               const std::string& target) -> std::optional<std::string> {
    auto refusal = refusal_of({.url = target, .method = "GET", .headers = {}}, service);
    if (!refusal) return std::nullopt;
    return refusal->reason;
  };
  request.on_head = [probe](long status, double head_ms) {
    probe->status = status;
    probe->head_ms = head_ms;
  };
  // A health reply is a few bytes; one that runs on is stopped, not kept.
  request.on_body = [probe, &client](std::string_view piece) {
    if (probe->body_cut) return;
    if (probe->body.size() + piece.size() > kMaxBodyBytes) {
      probe->body_cut = true;
      probe->stop(client);
      return;
    }
    probe->body.append(piece);
  };
  const std::uint64_t id = client.send(std::move(request), [probe, done = std::move(done)](const HttpOutcome& outcome) {
    done(health_of(*probe, outcome));
  });
  bool stop_now = false;
  {
    const std::lock_guard lock(probe->mutex);
    probe->id = id;
    stop_now = probe->stop_once_sent;
  }
  if (stop_now) client.stop(id);
}

}  // namespace quorix
