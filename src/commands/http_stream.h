#pragma once
// http_stream: a request of the page's, sent as http_exchange sends it (the
// same reach rule, time-out and 8 MiB limit on the whole reply), whose 2xx
// reply's body the page reads as it arrives: an AI provider's streamed
// answer. Another status's body is not read.
//
// Arguments: http_exchange's, without "read", and
//   "stream_id": "<the page's name for it>"   (1 to 128 characters, not one in flight)
// While the body arrives, the event
//   "http://stream" {"stream_id": "<id>", "text": "<the body's text since the last event>"}
// its text valid UTF-8, cut between characters (a character split between
// two pieces waits for its rest; a byte of no character becomes U+FFFD), the
// pieces that came within one turn of the event loop sent as one event.
// Once the transfer has ended, after its last event, the answer:
//   {"kind": "reply", "status": 200, "head_ms": 12.5, "events": 7}
//   {"kind": "failure", "reason": "broken-off", "message": "the reply broke off", "events": 3}
// "events" counts the events sent before it, so the page knows it has all
// of them. The reasons are http_exchange's, and "stopped" when
// http_stream_stop ended it; text sent before a failure ("too-large",
// "broken-off", "timeout", "stopped") stays sent.
//
// http_stream_stop {"stream_id": "<id>"}: ends that transfer at once, its
// connection closed; answers null, also for a stream that has ended.

#include <string_view>

#include "bridge/bridge.h"
#include "bridge/command_registry.h"
#include "bridge/event_hub.h"
#include "config/config_store.h"
#include "outside/http_client.h"

namespace quorix {

inline constexpr std::string_view kHttpStreamEvent = "http://stream";

void add_http_stream(CommandRegistry& registry, HttpClient& client, ConfigStore& store, const TaskRunners& runners,
                     EventHub& events);

}  // namespace quorix
