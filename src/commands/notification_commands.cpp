#include "commands/notification_commands.h"

#include <utility>

namespace quorix {
namespace {

constexpr std::string_view kNotify = "notify_briefing_ready";
constexpr long long kMostAttention = 100000;

}  // namespace

std::string briefing_ready_body(long long attention) {
  if (attention == 0) return "Nothing needs your attention.";
  if (attention == 1) return "1 item needs your attention.";
  return std::to_string(attention) + " items need your attention.";
}

void add_notification_commands(CommandRegistry& registry, Shell& shell, std::function<void()> open_briefing) {
  registry.add(std::string(kNotify),
               command(RunsOn::event_loop,
                       [&shell, open_briefing = std::move(open_briefing)](const nlohmann::json& args) -> CommandResult {
                         auto attention = args.find("attention");
                         if (attention == args.end() || !attention->is_number_integer() ||
                             attention->get<long long>() < 0 || attention->get<long long>() > kMostAttention) {
                           return argument_error("attention", kNotify, "expected a count of items");
                         }
                         shell.send_notification({.id = "briefing-ready",
                                                  .title = std::string(kBriefingReadyTitle),
                                                  .body = briefing_ready_body(attention->get<long long>()),
                                                  .on_activate = open_briefing});
                         return nlohmann::ordered_json(nullptr);
                       }));
}

}  // namespace quorix
