/*
 * Turns a page's arguments into a request and decides whether it may be sent. Reading checks the
 * arguments and stops at the first wrong one; admission compares the request with the saved
 * service address and AI provider. A refusal that the rule marks as concerning another address is
 * asked once more on the configuration thread, behind saves already queued there. An admitted
 * request carries a check that holds its redirects to the same rule. Callers get their callback on
 * the event loop in both cases, provided they call from it.
 */
#include "commands/outgoing_request.h"

#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "config/stored_config.h"
#include "outside/curl_support.h"
#include "outside/reach_rule.h"
#include "outside/service_address.h"

namespace quorix {
namespace {

// Absent or null gives an empty list. A list of pairs, unlike a map, keeps the page's order and a
// name that comes twice. One bad pair refuses the whole list.
Result<std::vector<std::pair<std::string, std::string>>> read_headers(const nlohmann::json& args,
                                                                      std::string_view command) {
  std::vector<std::pair<std::string, std::string>> headers;
  auto it = args.find("headers");
  if (it == args.end() || it->is_null()) return headers;
  if (!it->is_array()) return argument_error("headers", command, "expected a list of [name, value] pairs");
  for (const auto& header : *it) {
    if (!header.is_array() || header.size() != 2 || !header[0].is_string() || !header[1].is_string()) {
      return argument_error("headers", command, "expected a list of [name, value] pairs");
    }
    headers.emplace_back(header[0].get<std::string>(), header[1].get<std::string>());
  }
  return headers;
}

Result<std::optional<std::chrono::milliseconds>> read_timeout(const nlohmann::json& args, std::string_view command) {
  auto it = args.find("timeout_ms");
  // No value means no limit, which is not the same as 0: a 0 is passed on as a limit of 0 ms.
  if (it == args.end() || it->is_null()) return std::optional<std::chrono::milliseconds>{};
  if (!it->is_number() || it->get<double>() < 0 || it->get<double>() > 24.0 * 3600 * 1000) {
    return argument_error("timeout_ms", command, "expected milliseconds from 0 to a day, or null");
  }
  // The range check comes first, so the cast cannot overflow: a day is 86,400,000 ms. Fractions
  // are cut off, so 1500.9 becomes 1500.
  return std::optional{std::chrono::milliseconds(static_cast<long long>(it->get<double>()))};
}

Result<BodyReading> read_reading(const nlohmann::json& args, std::string_view command) {
  auto read = text_argument(args, "read", command);
  if (!read) return Error{read.error()};
  if (read.value() == "never") return BodyReading::never;
  if (read.value() == "on-success") return BodyReading::on_success;
  if (read.value() == "always") return BodyReading::always;
  // Matched exactly, with no default: "Always" or an empty text ends here.
  return argument_error("read", command, "expected \"never\", \"on-success\" or \"always\"");
}

ReachRequest reach_request(const OutgoingRequest& outgoing) {
  return {.url = outgoing.request.url,
          .method = outgoing.request.method,
          .headers = outgoing.request.headers,
          .has_body = outgoing.request.body.has_value(),
          .typed_address = outgoing.typed_address};
}

std::optional<Refusal> refusal_for(const OutgoingRequest& outgoing, const ConfigStore& store) {
  // Read from the store at each call, which is why asking a second time after a save can give
  // another result.
  const SavedWorkspace saved = saved_workspace(store);
  return refusal_of(reach_request(outgoing), service_address_of(saved), provider_choice_of(saved));
}

// A redirect's target is a new request under the same rule, with what was
// saved when the request was admitted. A typed address's test stays on
// that address's own /health.
void check_redirects_by_the_rule(OutgoingRequest& outgoing, const ConfigStore& store) {
  // Stays empty if the address cannot be parsed.
  std::string first_path;
  if (CurlUrl first = parse_http_url(outgoing.request.url)) first_path = url_part(first.get(), CURLUPART_PATH);
  const SavedWorkspace saved = saved_workspace(store);
  outgoing.request.redirect_check = [request = reach_request(outgoing), service = service_address_of(saved),
                                     provider = provider_choice_of(saved),
                                     first_path](const std::string& target) -> std::optional<std::string> {
    // Takes the method, headers and other facts of the first request and changes just the address,
    // so the target is judged as if the page had asked for it.
    ReachRequest next = request;
    next.url = target;
    if (auto refusal = refusal_of(next, service, provider)) return refusal->reason;
    // Added to the rule, not in place of it: a typed address tested at /health may be redirected
    // to another /health that the rule admits, but not to /login.
    if (request.typed_address) {
      CurlUrl url = parse_http_url(target);
      if (!url || url_part(url.get(), CURLUPART_PATH) != first_path)
        return "refused: another path of an address not yet saved";
    }
    return std::nullopt;
  };
}

}  // namespace

// Collects the checked values first and moves them into the request at the end. Without
// with_reading, "read" is not looked at and the request keeps its default.
Result<OutgoingRequest> read_outgoing_request(const nlohmann::json& args, std::string_view command, bool with_reading) {
  OutgoingRequest outgoing;
  auto url = text_argument(args, "url", command);
  if (!url) return Error{url.error()};
  auto method = text_argument(args, "method", command);
  if (!method) return Error{method.error()};
  auto headers = read_headers(args, command);
  if (!headers) return Error{headers.error()};
  auto timeout = read_timeout(args, command);
  if (!timeout) return Error{timeout.error()};
  if (with_reading) {
    auto reading = read_reading(args, command);
    if (!reading) return Error{reading.error()};
    outgoing.request.read = reading.value();
  }
  // Null means the same as absent: the request has no body. Another type, such as a JSON object,
  // is refused, so the page has to turn it into text itself.
  if (auto body = args.find("body"); body != args.end() && !body->is_null()) {
    if (!body->is_string()) return argument_error("body", command, "expected text or null");
    outgoing.request.body = body->get<std::string>();
  }
  if (auto typed = args.find("typed_address"); typed != args.end() && !typed->is_null()) {
    if (!typed->is_boolean()) return argument_error("typed_address", command, "expected true or false");
    outgoing.typed_address = typed->get<bool>();
  }
  outgoing.request.url = std::move(url.value());
  outgoing.request.method = std::move(method.value());
  outgoing.request.headers = std::move(headers.value());
  outgoing.request.timeout = timeout.value();
  return outgoing;
}

// A record saved before addresses were read keeps its text where it cannot be read.
std::string service_address_of(const SavedWorkspace& saved) {
  if (saved.api_url.empty()) return {};
  auto reading = read_service_address(saved.api_url);
  // Falling back to the stored text keeps an unreadable address from looking like none saved,
  // which is what an empty result means to callers.
  return reading ? reading.value() : saved.api_url;
}

ProviderChoice provider_choice_of(const SavedWorkspace& saved) {
  return {.provider = saved.ai_provider, .local_address = saved.local_ai_address};
}

std::string saved_service_address(const ConfigStore& store) { return service_address_of(saved_workspace(store)); }

void admit_request(OutgoingRequest outgoing, ConfigStore& store, const TaskRunners& runners,
                   std::function<void(HttpRequest)> admitted, std::function<void(Error)> refused) {
  // Most of the decision is made here at once: when the rule admits the request, admitted runs
  // before this function returns, so callers must have their own state ready.
  auto refusal = refusal_for(outgoing, store);
  if (!refusal) {
    check_redirects_by_the_rule(outgoing, store);
    return admitted(std::move(outgoing.request));
  }
  // Waiting for a save could not change such a refusal, so it is given at once.
  if (!refusal->other_address) return refused(Error{refusal->reason});
  // The page may have just saved this address: its save is queued on the
  // configuration thread, so the rule is read again once that has run.
  auto pending = std::make_shared<OutgoingRequest>(std::move(outgoing));
  // Say A is saved and the page saves B, then sends to B: the first check still sees A and
  // refuses, this task runs after the queued save, sees B and admits. The task owns the request
  // and callbacks, but refers to the store, which must still exist when it runs.
  runners.config_thread([&store, runners, pending, admitted = std::move(admitted), refused = std::move(refused)] {
    if (auto again = refusal_for(*pending, store)) {
      // The second answer is final, so a request waits for one round at most. The callbacks go
      // back to the event loop because callers touch their state there without a lock.
      runners.event_loop([refused, reason = again->reason] { refused(Error{reason}); });
      return;
    }
    // Built after the second check, so redirects are judged by the newly saved address and not by
    // the one that led to the first refusal.
    check_redirects_by_the_rule(*pending, store);
    runners.event_loop([admitted, pending] { admitted(std::move(pending->request)); });
  });
}

}  // namespace quorix
