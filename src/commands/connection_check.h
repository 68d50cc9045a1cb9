#pragma once
// check_connection: Settings' connection check, the way to the memory
// service one step at a time (outside/connection_probe.h).
//
// Arguments: {"address": "https://memory.example.com", "saved": false}
//   saved true: the saved service address (the record's api_url, or the
//   default when it has none); "address" is then not read.
// Answer: the steps in order, each
//   {"name": "TLS", "ok": true | false | null (not reached), "detail": "…"}
// It asks only GET <address>/health, with no key, and runs on a network
// thread: it may take seconds.

#include <atomic>

#include "bridge/command_registry.h"
#include "config/config_store.h"
#include "outside/http_client.h"
#include "platform/proxy_resolver.h"

namespace quorix {

struct ConnectionCheckTools {
  ProxyResolver& proxies;
  HttpClient& client;
  ConfigStore& store;
  const std::atomic<bool>& closing;  // set: a check in flight ends within about a second
};

void add_connection_check(CommandRegistry& registry, const ConnectionCheckTools& tools);

}  // namespace quorix
