#pragma once
// http_exchange: the page's one way to the network. The page never makes a
// request itself (its policy admits only its own origin); it hands the host
// the request, and the host sends it, if the reach rule admits it, and hands
// back what came.
//
// Arguments:
//   {"url":     "http://127.0.0.1:8000/connectors/gmail/status?tenant_id=t",
//    "method":  "GET" | "POST" | "DELETE",
//    "headers": [["Content-Type", "application/json"], …]   (in order; may be absent),
//    "body":    "<text>" | null,
//    "timeout_ms": 5000 | null                             (null: no limit),
//    "read":    "never" | "on-success" | "always",
//    "typed_address": true                                  (optional: Settings' "Test"
//                                                            of an address not yet saved)}
// Answer, for every network outcome:
//   {"kind": "reply", "status": 200, "head_ms": 12.5, "body": <JSON or null>}
//   {"kind": "failure", "reason": "timeout", "message": "no answer within 5 s"}
// An argument error or a request the reach rule refuses fails the call with
// an error text that names what was refused. A redirect is a new request
// under the same rule, asked before it is sent; one the rule would refuse
// ends the exchange as the failure "redirected".

#include "bridge/bridge.h"
#include "bridge/command_registry.h"
#include "config/config_store.h"
#include "outside/http_client.h"

namespace quorix {

// saved_service_address answers {"address": …}: the saved service address as
// the rule reads it, or kDefaultServiceAddress when none is saved.
//
// `client` sends; `store` holds the saved service address; `runners` bring
// the answer back to the event loop and let a request to a just-saved
// address wait for that save (on the configuration thread) before it is
// checked again.
void add_http_exchange(CommandRegistry& registry, HttpClient& client, ConfigStore& store, const TaskRunners& runners);

}  // namespace quorix
