/*
 * Shows the notice that a briefing is ready and keeps track of whether one still waits to be read.
 * The page gives just a count; title and body are made here in the language in use. The page's
 * call is answered from the delivery callback, while a click or an expiry is handled by callbacks
 * of the notice itself. Both commands share one BriefingNotices, which refers to the same
 * attention state.
 */
#include "commands/notification_commands.h"

#include <memory>
#include <utility>

#include "common/translation.h"
#include "manifest/manifest.h"

namespace quorix {
namespace {

constexpr std::string_view kNotify = "notify_briefing_ready";
constexpr std::string_view kOpened = "briefing_opened";
constexpr long long kMostAttention = 100000;

const char* reason_of(NotificationOutcome outcome) {
  switch (outcome) {
    case NotificationOutcome::delivered: return "";
    case NotificationOutcome::no_service: return "no-service";
    case NotificationOutcome::refused: return "refused";
    case NotificationOutcome::timed_out: return "timeout";
  }
  // Reached if the value is none of the enumerators, which a C++ enum can hold. Leaving out a
  // default case lets the compiler warn when a new enumerator is not handled.
  return "no-service";
}

nlohmann::ordered_json answer_of(const NotificationDelivery& delivery) {
  if (delivery.outcome == NotificationOutcome::delivered) return {{"delivered", true}};
  return {{"delivered", false}, {"reason", reason_of(delivery.outcome)}, {"message", delivery.detail}};
}

}  // namespace

std::string briefing_ready_body(long long attention) {
  // Zero has a sentence of its own. For 1 the English text is "1 item needs your attention."; from
  // 2 on it takes the plural form, with the number written by grouped_number.
  if (attention == 0) return translated("Nothing needs your attention.");
  return fill_in(translated_count("{count} item needs your attention.", "{count} items need your attention.",
                                  static_cast<unsigned long>(attention)),
                 {{"count", grouped_number(static_cast<unsigned long long>(attention))}});
}

void add_notification_commands(CommandRegistry& registry, BriefingNotices notices) {
  // The handlers share this object by pointer, so it lives as long as one of them does, and
  // copying a handler does not copy the icons.
  auto shared = std::make_shared<BriefingNotices>(std::move(notices));
  registry.add(std::string(kNotify),
               Command{
                   .runs_on = RunsOn::event_loop,
                   .access = Access::every_window,
                   .run =
                       [shared](const nlohmann::json& args, Reply reply) {
                         auto attention = args.find("attention");
                         // The order matters: the value is read as a number once it is known to be
                         // there and an integer. 0 and 100000 pass; -1, 100001, 2.0 and "3" are
                         // refused.
                         if (attention == args.end() || !attention->is_number_integer() ||
                             attention->get<long long>() < 0 || attention->get<long long>() > kMostAttention) {
                           return reply(argument_error("attention", kNotify, "expected a count of items"));
                         }
                         // Refers to the attention object itself, not to the shared struct, so the
                         // callbacks below rely on that object still being alive when the notice
                         // ends.
                         BriefingAttention& waiting = shared->attention;
                         shared->shell.send_notification(
                             {.id = "briefing-ready",
                              .title = translated(kBriefingReadyTitle),
                              .body = briefing_ready_body(attention->get<long long>()),
                              .icon_name = std::string(manifest::kIdentifier),
                              .icon_pngs = shared->icon_pngs,
                              .on_activate = shared->open_briefing,
                              .on_expired = [&waiting] { waiting.notice_missed(); }},
                             [&waiting, reply = std::move(reply)](const NotificationDelivery& delivery) {
                               // Unseen, the briefing waits behind the tray icon instead.
                               if (delivery.outcome != NotificationOutcome::delivered) waiting.notice_missed();
                               // The page is answered here, not when the notice was asked for. A
                               // delivered notice can still expire later, which on_expired handles
                               // after this answer.
                               reply(answer_of(delivery));
                             });
                       },
                   .then_on_event_loop = nullptr,
               });
  registry.add(std::string(kOpened), command(RunsOn::event_loop, [shared](const nlohmann::json&) -> CommandResult {
                 shared->attention.briefing_opened();
                 return nlohmann::ordered_json(nullptr);
               }));
}

}  // namespace quorix
