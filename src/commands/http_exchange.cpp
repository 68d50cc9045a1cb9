#include "commands/http_exchange.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "config/stored_config.h"
#include "outside/curl_support.h"
#include "outside/reach_rule.h"
#include "outside/service_address.h"

namespace quorix {
namespace {

constexpr std::string_view kCommand = "http_exchange";

struct Exchange {
  HttpRequest request;
  bool typed_address = false;
};

Result<std::vector<std::pair<std::string, std::string>>> read_headers(const nlohmann::json& args) {
  std::vector<std::pair<std::string, std::string>> headers;
  auto it = args.find("headers");
  if (it == args.end() || it->is_null()) return headers;
  if (!it->is_array()) return argument_error("headers", kCommand, "expected a list of [name, value] pairs");
  for (const auto& header : *it) {
    if (!header.is_array() || header.size() != 2 || !header[0].is_string() || !header[1].is_string()) {
      return argument_error("headers", kCommand, "expected a list of [name, value] pairs");
    }
    headers.emplace_back(header[0].get<std::string>(), header[1].get<std::string>());
  }
  return headers;
}

Result<std::optional<std::chrono::milliseconds>> read_timeout(const nlohmann::json& args) {
  auto it = args.find("timeout_ms");
  if (it == args.end() || it->is_null()) return std::optional<std::chrono::milliseconds>{};
  if (!it->is_number() || it->get<double>() < 0 || it->get<double>() > 24.0 * 3600 * 1000) {
    return argument_error("timeout_ms", kCommand, "expected milliseconds from 0 to a day, or null");
  }
  return std::optional{std::chrono::milliseconds(static_cast<long long>(it->get<double>()))};
}

Result<BodyReading> read_reading(const nlohmann::json& args) {
  auto read = text_argument(args, "read", kCommand);
  if (!read) return Error{read.error()};
  if (read.value() == "never") return BodyReading::never;
  if (read.value() == "on-success") return BodyReading::on_success;
  if (read.value() == "always") return BodyReading::always;
  return argument_error("read", kCommand, "expected \"never\", \"on-success\" or \"always\"");
}

Result<Exchange> read_exchange(const nlohmann::json& args) {
  Exchange exchange;
  auto url = text_argument(args, "url", kCommand);
  if (!url) return Error{url.error()};
  auto method = text_argument(args, "method", kCommand);
  if (!method) return Error{method.error()};
  auto headers = read_headers(args);
  if (!headers) return Error{headers.error()};
  auto timeout = read_timeout(args);
  if (!timeout) return Error{timeout.error()};
  auto reading = read_reading(args);
  if (!reading) return Error{reading.error()};
  if (auto body = args.find("body"); body != args.end() && !body->is_null()) {
    if (!body->is_string()) return argument_error("body", kCommand, "expected text or null");
    exchange.request.body = body->get<std::string>();
  }
  if (auto typed = args.find("typed_address"); typed != args.end() && !typed->is_null()) {
    if (!typed->is_boolean()) return argument_error("typed_address", kCommand, "expected true or false");
    exchange.typed_address = typed->get<bool>();
  }
  exchange.request.url = std::move(url.value());
  exchange.request.method = std::move(method.value());
  exchange.request.headers = std::move(headers.value());
  exchange.request.timeout = timeout.value();
  exchange.request.read = reading.value();
  return exchange;
}

// The service address as saved, as the host reads it (a record saved
// before addresses were read keeps its text where it cannot be read).
std::string saved_service_address(const ConfigStore& store) {
  const auto record = store.get(kConfigKey);
  if (!record || !record->is_object()) return {};
  const auto api_url = record->find("api_url");
  if (api_url == record->end() || !api_url->is_string()) return {};
  auto reading = read_service_address(api_url->get<std::string>());
  return reading ? reading.value() : api_url->get<std::string>();
}

// The AI provider as saved beside the record.
ProviderChoice saved_provider_choice(const ConfigStore& store) {
  DocumentSettings settings;
  load_ai_provider_choice(store, settings);
  return {.provider = settings.ai_provider, .local_address = settings.local_ai_address};
}

ReachRequest reach_request(const Exchange& exchange) {
  return {.url = exchange.request.url,
          .method = exchange.request.method,
          .headers = exchange.request.headers,
          .has_body = exchange.request.body.has_value(),
          .typed_address = exchange.typed_address};
}

std::optional<Refusal> refusal_for(const Exchange& exchange, const ConfigStore& store) {
  return refusal_of(reach_request(exchange), saved_service_address(store), saved_provider_choice(store));
}

// A redirect's target is a new request under the same rule, with what was
// saved when the request was admitted. A typed address's test stays on
// that address's own /health.
void check_redirects_by_the_rule(Exchange& exchange, const ConfigStore& store) {
  std::string first_path;
  if (CurlUrl first = parse_http_url(exchange.request.url)) first_path = url_part(first.get(), CURLUPART_PATH);
  exchange.request.redirect_check = [request = reach_request(exchange), service = saved_service_address(store),
                                     provider = saved_provider_choice(store),
                                     first_path](const std::string& target) -> std::optional<std::string> {
    ReachRequest next = request;
    next.url = target;
    if (auto refusal = refusal_of(next, service, provider)) return refusal->reason;
    if (request.typed_address) {
      CurlUrl url = parse_http_url(target);
      if (!url || url_part(url.get(), CURLUPART_PATH) != first_path)
        return "refused: another path of an address not yet saved";
    }
    return std::nullopt;
  };
}

nlohmann::ordered_json answer_of(const HttpOutcome& outcome) {
  nlohmann::ordered_json answer = nlohmann::ordered_json::object();
  if (const auto* reply = std::get_if<HttpReply>(&outcome)) {
    answer["kind"] = "reply";
    answer["status"] = reply->status;
    answer["head_ms"] = reply->head_ms;
    answer["body"] = reply->body;
  } else {
    const auto& failure = std::get<HttpFailure>(outcome);
    answer["kind"] = "failure";
    answer["reason"] = failure.reason;
    answer["message"] = failure.message;
  }
  return answer;
}

// Sends, and brings the outcome back to the event loop.
void send(HttpClient& client, const TaskRunner& event_loop, HttpRequest request, const Reply& reply) {
  client.send(std::move(request), [event_loop, reply](HttpOutcome outcome) {
    auto shared = std::make_shared<HttpOutcome>(std::move(outcome));
    event_loop([reply, shared] { reply(answer_of(*shared)); });
  });
}

}  // namespace

void add_http_exchange(CommandRegistry& registry, HttpClient& client, ConfigStore& store, const TaskRunners& runners) {
  registry.add(std::string(kCommand),
               {RunsOn::event_loop, Access::every_window,
                [&client, &store, runners](const nlohmann::json& args, const Reply& reply) {
                  auto exchange = read_exchange(args);
                  if (!exchange) return reply(Error{exchange.error()});
                  auto refusal = refusal_for(exchange.value(), store);
                  if (!refusal) {
                    check_redirects_by_the_rule(exchange.value(), store);
                    return send(client, runners.event_loop, std::move(exchange.value().request), reply);
                  }
                  if (!refusal->other_address) return reply(Error{refusal->reason});
                  // The page may have just saved this address: its save is queued on the
                  // configuration thread, so the rule is read again once that has run.
                  auto pending = std::make_shared<Exchange>(std::move(exchange.value()));
                  runners.config_thread([&client, &store, runners, pending, reply] {
                    if (auto again = refusal_for(*pending, store)) {
                      runners.event_loop([reply, reason = again->reason] { reply(Error{reason}); });
                      return;
                    }
                    check_redirects_by_the_rule(*pending, store);
                    send(client, runners.event_loop, std::move(pending->request), reply);
                  });
                },
                nullptr});
  // The page asks this when it could not load the record, so that it still
  // sends to the address the rule admits. Read on the event loop, as every
  // exchange's check reads it.
  registry.add("saved_service_address", command(RunsOn::event_loop, [&store](const nlohmann::json&) {
                 const std::string saved = saved_service_address(store);
                 return CommandResult(
                     nlohmann::ordered_json{{"address", saved.empty() ? std::string(kDefaultServiceAddress) : saved}});
               }));
}

}  // namespace quorix
