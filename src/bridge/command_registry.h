#pragma once
// The named commands the document can call: the program's own commands and
// the shell facilities granted to it. Each is registered once, with where it
// runs and who may call it, so the bridge and the access check read the same
// record.

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "common/result.h"

namespace quorix {

// Ordered, so records keep their field order on the wire.
using CommandResult = Result<nlohmann::ordered_json>;
// Called exactly once, on the event loop.
using Reply = std::function<void(CommandResult)>;

enum class RunsOn {
  event_loop,      // quick work, or work that answers later (a dialog)
  config_thread,   // the configuration: one thread, so calls apply in the order they came
  network_thread,  // work that waits on the network; never delays the configuration
  history_thread,  // the kept conversations: one thread of their own, in order
};

enum class Access {
  every_window,  // the program's own commands
  main_window,   // a facility command the window `main` holds
};

struct Command {
  RunsOn runs_on;
  Access access;
  std::function<void(const nlohmann::json& args, Reply reply)> run;
  // When set, the result of `run` passes through this on the event loop before
  // it answers: for work that ends in a port, which lives on the event loop.
  std::function<CommandResult(CommandResult)> then_on_event_loop;
};

// A command that answers with its result when it returns.
Command command(RunsOn runs_on, std::function<CommandResult(const nlohmann::json& args)> run);

// A command whose work runs on `runs_on` and whose result `finish` completes
// on the event loop.
Command command(RunsOn runs_on, std::function<CommandResult(const nlohmann::json& args)> run,
                std::function<CommandResult(CommandResult)> finish);

// A facility command of the window `main`, run on the event loop.
Command main_window_facility(std::function<void(const nlohmann::json& args, Reply reply)> run);

class CommandRegistry {
 public:
  void add(std::string name, Command command);
  const Command* find(std::string_view name) const;

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

// "invalid args `{argument}` for command `{command}`: {reason}"
Error argument_error(std::string_view argument, std::string_view command, std::string_view reason);

// The text argument `key` of `args`, or the argument error.
Result<std::string> text_argument(const nlohmann::json& args, const char* key, std::string_view command);

}  // namespace quorix
