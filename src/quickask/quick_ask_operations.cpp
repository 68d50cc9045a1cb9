#include "quickask/quick_ask_operations.h"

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
  if (keys) {
    store.set(kQuickAskKey, *keys);
  } else {
    store.erase(kQuickAskKey);
  }
  return store.save();
}

}  // namespace

void add_quick_ask_operations(OperationRegistry& registry, QuickAsk& quick_ask, ConfigStore& store,
                              MainLoop& main_loop) {
  registry.add("take_ask_request", command(RunsOn::event_loop, [&quick_ask](const nlohmann::json&) {
                 return CommandResult(quick_ask.take_request().value_or(nlohmann::ordered_json(nullptr)));
               }));
  registry.add("quick_ask_status", command(RunsOn::event_loop, [&quick_ask](const nlohmann::json&) {
                 return CommandResult(quick_ask.status());
               }));
  // The file is written on the configuration thread; the keys are registered
  // on the event loop, which then answers.
  registry.add(std::string(kSetShortcut),
               Operation{RunsOn::config_thread, Access::every_window,
                         [&quick_ask, &store, &main_loop](const nlohmann::json& args, Reply reply) {
                           auto keys = keys_argument(args);
                           if (!keys) return reply(Error{keys.error()});
                           if (auto kept = keep_keys(store, keys.value()); !kept) return reply(Error{kept.error()});
                           main_loop.post([&quick_ask, keys = keys.value(), reply = std::move(reply)] {
                             quick_ask.use_keys(keys);
                             reply(quick_ask.status());
                           });
                         }});
}

}  // namespace quorix
