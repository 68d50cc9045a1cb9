#include "quickask/quick_ask_commands.h"

#include "config/stored_config.h"
#include "quickask/shortcut_keys.h"

namespace quorix {
namespace {

constexpr std::string_view kSetShortcut = "set_quick_ask_shortcut";

// The keys to keep: none for the default, "" for off, else their written form.
Result<std::optional<std::string>> keys_argument(const nlohmann::json& args) {
  auto it = args.find("keys");
  if (it == args.end() || it->is_null()) return std::optional<std::string>();
  if (!it->is_string()) return argument_error("keys", kSetShortcut, "expected text or null");
  const auto text = it->get<std::string>();
  if (text.empty()) return std::optional<std::string>(text);
  auto keys = parse_shortcut_keys(text);
  if (!keys) return argument_error("keys", kSetShortcut, keys.error());
  return std::optional<std::string>(shortcut_keys_text(keys.value()));
}

// Keeps the keys beside the record, or removes them for the default, so a
// file that never changed them keeps its form.
Status keep_keys(ConfigStore& store, const std::optional<std::string>& keys) {
  set_quick_ask_keys(store, keys);
  return store.save();
}

}  // namespace

void add_quick_ask_commands(CommandRegistry& registry, QuickAsk& quick_ask, ConfigStore& store) {
  registry.add("take_ask_request", command(RunsOn::event_loop, [&quick_ask](const nlohmann::json&) {
                 return CommandResult(quick_ask.take_request().value_or(nlohmann::ordered_json(nullptr)));
               }));
  registry.add("quick_ask_status", command(RunsOn::event_loop, [&quick_ask](const nlohmann::json&) {
                 return CommandResult(quick_ask.status());
               }));
  // The file is written on the configuration thread; the keys are then
  // registered on the event loop, and the answer is the new status.
  registry.add(std::string(kSetShortcut), command(
                                              RunsOn::config_thread,
                                              [&store](const nlohmann::json& args) -> CommandResult {
                                                auto keys = keys_argument(args);
                                                if (!keys) return Error{keys.error()};
                                                if (auto kept = keep_keys(store, keys.value()); !kept) {
                                                  return Error{kept.error()};
                                                }
                                                if (!keys.value()) return nlohmann::ordered_json(nullptr);
                                                return nlohmann::ordered_json(*keys.value());
                                              },
                                              [&quick_ask](CommandResult kept) -> CommandResult {
                                                if (!kept) return kept;
                                                std::optional<std::string> keys;
                                                if (kept.value().is_string()) keys = kept.value().get<std::string>();
                                                quick_ask.use_keys(keys);
                                                return quick_ask.status();
                                              }));
}

}  // namespace quorix
