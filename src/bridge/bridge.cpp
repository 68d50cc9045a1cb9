/*
 * Turns a message into a command run: the text is parsed, the name looked up and access checked,
 * then the command runs in place or on a runner. A worker's result goes back through the
 * event-loop runner before the reply is called.
 */
#include "bridge/bridge.h"

#include <memory>

#include "bridge/access_check.h"
#include "bridge/bridge_message.h"

namespace quorix {

std::string unknown_command_error(std::string_view name) { return "command " + std::string(name) + " not found"; }

Bridge::Bridge(const CommandRegistry& registry, TaskRunners runners)
    : registry_(registry), runners_(std::move(runners)) {}

void Bridge::handle(std::string_view window_label, std::string_view message, Reply reply) const {
  auto call = parse_bridge_message(message);
  if (!call) return reply(Error{call.error()});
  const std::string& name = call.value().name;
  const Command* command = registry_.find(name);
  // Tested before the null check, so an unregistered "plugin:" name gets the access refusal while
  // other unknown names fall through to "not found".
  if (!is_call_allowed(name, command, window_label)) return reply(Error{access_error(name, window_label)});
  if (!command) return reply(Error{unknown_command_error(name)});
  if (command->then_on_event_loop) {
    reply = [finish = command->then_on_event_loop, reply = std::move(reply)](CommandResult outcome) {
      reply(finish(std::move(outcome)));
    };
  }
  // `args` lives only as long as this function: a command that answers later must copy what it
  // still needs.
  if (command->runs_on == RunsOn::event_loop) return command->run(call.value().args, std::move(reply));

  const TaskRunner& runner = command->runs_on == RunsOn::config_thread    ? runners_.config_thread
                             : command->runs_on == RunsOn::history_thread ? runners_.history_thread
                                                                          : runners_.network_thread;
  // std::function copies its callable, so the task shares one argument tree.
  auto args = std::make_shared<nlohmann::json>(std::move(call.value().args));
  runner([run = command->run, args, reply = std::move(reply), back = runners_.event_loop]() mutable {
    run(*args, [reply = std::move(reply), back](CommandResult outcome) {
      auto shared = std::make_shared<CommandResult>(std::move(outcome));
      back([reply, shared] { reply(std::move(*shared)); });
    });
  });
}

}  // namespace quorix
