#include "commands/connection_check.h"

#include <string>

#include "commands/outgoing_request.h"
#include "config/stored_config.h"
#include "outside/connection_probe.h"
#include "outside/reach_rule.h"
#include "outside/service_address.h"

namespace quorix {
namespace {

constexpr std::string_view kCommand = "check_connection";

// The saved address as it stands, or the default one.
std::string checked_saved_address(const SavedWorkspace& saved) {
  return saved.api_url.empty() ? std::string(kDefaultServiceAddress) : saved.api_url;
}

// The reach rule's word on the one request the check sends: a plain GET of
// the address's /health, as for an address typed but not saved.
std::optional<std::string> refusal_for(const std::string& address, const ConfigStore& store) {
  const auto health = check_health_address(address);
  if (!health) return std::nullopt;  // the check says so itself
  const SavedWorkspace saved = saved_workspace(store);
  auto refusal = refusal_of({.url = *health, .method = "GET", .headers = {}, .has_body = false, .typed_address = true},
                            checked_saved_address(saved), provider_choice_of(saved));
  if (!refusal) return std::nullopt;
  return refusal->reason;
}

nlohmann::ordered_json steps_record(const std::vector<CheckStep>& steps) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& step : steps) {
    nlohmann::ordered_json entry = nlohmann::ordered_json::object();
    entry["name"] = step.name;
    entry["ok"] = step.ok ? nlohmann::ordered_json(*step.ok) : nlohmann::ordered_json(nullptr);
    entry["detail"] = step.detail;
    list.push_back(std::move(entry));
  }
  return list;
}

CommandResult run_check_connection(const ConnectionCheckTools& tools, const nlohmann::json& args) {
  bool saved = false;
  if (auto it = args.find("saved"); it != args.end() && !it->is_null()) {
    if (!it->is_boolean()) return argument_error("saved", kCommand, "expected true or false");
    saved = it->get<bool>();
  }
  std::string address;
  if (saved) {
    address = checked_saved_address(saved_workspace(tools.store));
  } else {
    auto typed = text_argument(args, "address", kCommand);
    if (!typed) return Error{typed.error()};
    // Read as Test and a save read it, so the check asks what a save would keep.
    auto read = read_service_address(typed.value());
    if (!read) {
      return steps_record(check_connection(typed.value(), read.error(), tools.proxies, tools.client, tools.closing));
    }
    address = read.value().empty() ? std::string(kDefaultServiceAddress) : std::move(read.value());
  }
  return steps_record(
      check_connection(address, refusal_for(address, tools.store), tools.proxies, tools.client, tools.closing));
}

}  // namespace

void add_connection_check(CommandRegistry& registry, const ConnectionCheckTools& tools) {
  registry.add(std::string(kCommand), command(RunsOn::network_thread, [tools](const nlohmann::json& args) {
                 return run_check_connection(tools, args);
               }));
}

}  // namespace quorix
