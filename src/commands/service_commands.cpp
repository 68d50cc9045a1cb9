#include "commands/service_commands.h"

#include "commands/service_health.h"
#include "common/outside_address.h"
#include "outside/service_address.h"

namespace quorix {
namespace {

void run_check_service_health(HttpClient& client, const TaskRunner& event_loop, const nlohmann::json& args,
                              const Reply& reply) {
  auto api_url = text_argument(args, "apiUrl", "check_service_health");
  if (!api_url) return reply(Error{api_url.error()});
  check_service_health(client, api_url.value(), [event_loop, reply](ServiceHealth health) {
    event_loop([reply, health = std::move(health)] { reply(nlohmann::ordered_json(health)); });
  });
}

// Settings reads a typed address here before its Test, so the test asks
// exactly what a save would keep.
CommandResult run_read_service_address(const nlohmann::json& args) {
  auto address = text_argument(args, "address", "read_service_address");
  if (!address) return Error{address.error()};
  auto reading = read_service_address(address.value());
  if (!reading) return Error{reading.error()};
  return nlohmann::ordered_json{{"address", reading.value()}};
}

CommandResult run_open_oauth(Opener& opener, const nlohmann::json& args) {
  auto url = text_argument(args, "url", "open_oauth");
  if (!url) return Error{url.error()};
  // The address comes from the memory service: only a web page may leave
  // for the system's handlers, never a file or another program's scheme.
  if (!may_open_outside(url.value(), AddressUse::sign_in)) {
    return Error{"only http and https sign-in addresses can be opened"};
  }
  if (auto opened = opener.open(url.value()); !opened) return Error{opened.error()};
  return nlohmann::ordered_json(nullptr);
}

}  // namespace

void add_service_commands(CommandRegistry& registry, Opener& opener, HttpClient& client, const TaskRunner& event_loop) {
  registry.add("check_service_health", {RunsOn::event_loop, Access::every_window,
                                        [&client, event_loop](const nlohmann::json& args, const Reply& reply) {
                                          run_check_service_health(client, event_loop, args, reply);
                                        },
                                        nullptr});
  registry.add("read_service_address", command(RunsOn::event_loop, run_read_service_address));
  // The opener is the desktop's, called on the event loop like every port.
  registry.add("open_oauth", command(RunsOn::event_loop,
                                     [&opener](const nlohmann::json& args) { return run_open_oauth(opener, args); }));
}

}  // namespace quorix
