#pragma once
// The named operations the document can call: the program's commands and the
// facility operations granted to it.

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>

#include "common/result.h"

namespace quorix {

// Ordered, so records keep their field order on the wire.
using CommandResult = Result<nlohmann::ordered_json>;
using Reply = std::function<void(CommandResult)>;

enum class RunsOn { event_loop, worker_thread };

struct Command {
  RunsOn runs_on;
  std::function<CommandResult(const nlohmann::json& args)> run;
};

// Runs on the event loop and answers through `reply`, possibly later (a
// dialog waits for the user).
using FacilityOperation = std::function<void(const nlohmann::json& args, Reply reply)>;

class CommandRegistry {
 public:
  void add_command(std::string name, Command command);
  void add_facility_operation(std::string name, FacilityOperation operation);

  const Command* find_command(const std::string& name) const;
  const FacilityOperation* find_facility_operation(const std::string& name) const;

 private:
  std::map<std::string, Command> commands_;
  std::map<std::string, FacilityOperation> facility_operations_;
};

// "invalid args `{argument}` for command `{command}`: {reason}"
Error argument_error(std::string_view argument, std::string_view command, std::string_view reason);

// The text argument `key` of `args`, or the argument error.
Result<std::string> text_argument(const nlohmann::json& args, const char* key, std::string_view command);

}  // namespace quorix
