#include "commands/service_commands.h"

#include "commands/service_health.h"
#include "platform/opener.h"

namespace quorix {
namespace {

bool is_web_address(std::string_view address) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (address.size() > scheme.size() && address.substr(0, scheme.size()) == scheme) return true;
  }
  return false;
}

CommandResult run_check_service_health(const nlohmann::json& args) {
  auto api_url = text_argument(args, "apiUrl", "check_service_health");
  if (!api_url) return Error{api_url.error()};
  return nlohmann::ordered_json(check_service_health(api_url.value()));
}

CommandResult run_open_oauth(const nlohmann::json& args) {
  auto url = text_argument(args, "url", "open_oauth");
  if (!url) return Error{url.error()};
  // The address comes from the memory service: only a web page may leave
  // for the system's handlers, never a file or another program's scheme.
  if (!is_web_address(url.value())) return Error{"only http and https sign-in addresses can be opened"};
  if (auto opened = open_with_default_handler(url.value()); !opened) return Error{opened.error()};
  return nlohmann::ordered_json(nullptr);
}

}  // namespace

void add_service_commands(CommandRegistry& registry) {
  registry.add_command("check_service_health", {RunsOn::worker_thread, run_check_service_health});
  registry.add_command("open_oauth", {RunsOn::worker_thread, run_open_oauth});
}

}  // namespace quorix
