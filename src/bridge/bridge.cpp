#include "bridge/bridge.h"

#include <memory>

#include "bridge/access_check.h"
#include "bridge/bridge_message.h"

namespace quorix {

std::string unknown_command_error(std::string_view name) { return "command " + std::string(name) + " not found"; }

Bridge::Bridge(const CommandRegistry& registry, TaskRunner on_worker, TaskRunner on_event_loop)
    : registry_(registry), on_worker_(std::move(on_worker)), on_event_loop_(std::move(on_event_loop)) {}

void Bridge::handle(std::string_view window_label, std::string_view message, Reply reply) const {
  auto call = parse_bridge_message(message);
  if (!call) return reply(Error{call.error()});
  const std::string& name = call.value().name;
  if (!is_call_allowed(name, window_label)) return reply(Error{access_error(name, window_label)});

  if (is_facility_call(name)) {
    const FacilityOperation* operation = registry_.find_facility_operation(name);
    if (!operation) return reply(Error{unknown_command_error(name)});
    return (*operation)(call.value().args, std::move(reply));
  }

  const Command* command = registry_.find_command(name);
  if (!command) return reply(Error{unknown_command_error(name)});
  if (command->runs_on == RunsOn::event_loop) return reply(command->run(call.value().args));

  auto args = std::make_shared<nlohmann::json>(std::move(call.value().args));
  on_worker_([run = command->run, args, reply = std::move(reply), back = on_event_loop_]() mutable {
    auto outcome = std::make_shared<CommandResult>(run(*args));
    back([reply = std::move(reply), outcome] { reply(std::move(*outcome)); });
  });
}

}  // namespace quorix
