/*
 * Answers a page's call with the outcome of one HTTP request, and tells the page which service
 * address applies. Arguments are read first, then the reach rule is asked, and an admitted request
 * goes to the client. The outcome is handed to the event loop before the reply is called. A call
 * therefore ends in one of three ways: an argument error, a refusal, or an answer built from the
 * outcome. The client and the store are held by reference, so both must outlive the registry's
 * use.
 */
#include "commands/http_exchange.h"

#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "commands/outgoing_request.h"
#include "outside/reach_rule.h"

namespace quorix {
namespace {

constexpr std::string_view kCommand = "http_exchange";

nlohmann::ordered_json answer_of(const HttpOutcome& outcome) {
  nlohmann::ordered_json answer = nlohmann::ordered_json::object();
  if (const auto* reply = std::get_if<HttpReply>(&outcome)) {
    answer["kind"] = "reply";
    answer["status"] = reply->status;
    answer["head_ms"] = reply->head_ms;
    answer["body"] = reply->body;
  } else {
    // std::get throws if the outcome holds another alternative, so a third kind of outcome would
    // need its own branch here.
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
    // The task shares the outcome through a pointer, so copying the task does not copy a reply's
    // body.
    auto shared = std::make_shared<HttpOutcome>(std::move(outcome));
    event_loop([reply, shared] { reply(answer_of(*shared)); });
  });
}

}  // namespace

void add_http_exchange(CommandRegistry& registry, HttpClient& client, ConfigStore& store, const TaskRunners& runners) {
  registry.add(std::string(kCommand), {RunsOn::event_loop, Access::every_window,
                                       [&client, &store, runners](const nlohmann::json& args, const Reply& reply) {
                                         auto outgoing = read_outgoing_request(args, kCommand, /*with_reading=*/true);
                                         if (!outgoing) return reply(Error{outgoing.error()});
                                         // Either callback may run before admit_request returns,
                                         // or later from the event loop, so both hold their own
                                         // copy of reply.
                                         admit_request(
                                             std::move(outgoing.value()), store, runners,
                                             [&client, event_loop = runners.event_loop, reply](HttpRequest request) {
                                               send(client, event_loop, std::move(request), reply);
                                             },
                                             [reply](Error refusal) { reply(std::move(refusal)); });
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
