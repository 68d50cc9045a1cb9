#pragma once
// What http_exchange and http_stream share: reading the page's request from
// the call's arguments, and admitting it under the reach rule before it is
// sent (its redirects too).

#include <functional>
#include <string>
#include <string_view>

#include "bridge/bridge.h"
#include "bridge/command_registry.h"
#include "config/config_store.h"
#include "config/stored_config.h"
#include "outside/http_client.h"
#include "outside/reach_rule.h"

namespace quorix {

struct OutgoingRequest {
  HttpRequest request;
  bool typed_address = false;  // Settings' "Test" of an address not yet saved
};

// Reads {"url", "method", "headers", "body", "timeout_ms", "typed_address"},
// and "read" when `with_reading` (a streamed reply has no such choice: its
// body is a 2xx reply's). Errors name the argument and `command`.
Result<OutgoingRequest> read_outgoing_request(const nlohmann::json& args, std::string_view command, bool with_reading);

// The service address as saved, as the host reads it; empty when none is.
std::string service_address_of(const SavedWorkspace& saved);
std::string saved_service_address(const ConfigStore& store);

// The choice of AI provider as saved, as the reach rule reads it.
ProviderChoice provider_choice_of(const SavedWorkspace& saved);

// Admits `outgoing` under the reach rule, then calls `admitted` on the event
// loop with the request to send (its redirects held to the same rule), or
// `refused` with the rule's reason. An address the rule does not know yet
// is asked again once the saves queued on the configuration thread have
// run: the page may have just saved it. Called on the event loop.
void admit_request(OutgoingRequest outgoing, ConfigStore& store, const TaskRunners& runners,
                   std::function<void(HttpRequest)> admitted, std::function<void(Error)> refused);

}  // namespace quorix
