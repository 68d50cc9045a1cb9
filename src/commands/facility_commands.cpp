/*
 * Puts four page commands in the registry: listening to an event, ending that, the folder picker
 * and opening an address outside the program. Each handler reads its JSON arguments first and
 * replies with the first error found, so the event hub, picker or opener is called only with
 * checked values. Three handlers reply before they return; the picker's reply travels in its
 * callback and is sent with the choice. The hub, picker and opener are captured by reference and
 * must outlive the registry's use.
 */
#include "commands/facility_commands.h"

#include <algorithm>
#include <cctype>

#include "common/outside_address.h"

namespace quorix {
namespace {

constexpr std::string_view kListen = "plugin:event|listen";
constexpr std::string_view kUnlisten = "plugin:event|unlisten";
constexpr std::string_view kDialogOpen = "plugin:dialog|open";
constexpr std::string_view kShellOpen = "plugin:shell|open";

// Accepts 1 to 256 bytes: "sync:item/3" passes, "sync item" and "a.b" do not. The cast to unsigned
// char is needed because isalnum is undefined for negative values, which a byte of non-ASCII text
// can have as a plain char.
bool is_valid_event_name(const std::string& name) {
  return !name.empty() && name.size() <= 256 && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '/' || c == ':' || c == '_';
  });
}

Result<std::string> event_argument(const nlohmann::json& args, std::string_view command) {
  auto name = text_argument(args, "event", command);
  if (!name) return name;
  if (!is_valid_event_name(name.value())) {
    return argument_error("event", command, "event names hold only letters, digits, '-', '/', ':' and '_'");
  }
  return name;
}

// 5 passes; 5.0 and "5" are refused, because is_number_integer goes by how the JSON number is
// stored and not by its value.
Result<std::int64_t> handler_argument(const nlohmann::json& args, const char* key, std::string_view command) {
  auto it = args.find(key);
  if (it == args.end() || !it->is_number_integer()) {
    return argument_error(key, command, "expected the handler's whole-number id");
  }
  return it->get<std::int64_t>();
}

// {"event": name, "handler" or "eventId": page handler id}
Result<std::pair<std::string, std::int64_t>> subscription(const nlohmann::json& args, const char* handler_key,
                                                          std::string_view command) {
  auto event = event_argument(args, command);
  if (!event) return Error{event.error()};
  auto handler = handler_argument(args, handler_key, command);
  if (!handler) return Error{handler.error()};
  return std::pair{event.value(), handler.value()};
}

Result<FolderPickerOptions> read_picker_options(const nlohmann::json& args) {
  FolderPickerOptions options;
  auto given = args.find("options");
  if (given == args.end() || given->is_null()) return options;
  if (!given->is_object()) return argument_error("options", kDialogOpen, "expected an object");
  // Gives false only for a value of the wrong type. An absent or null key gives true and leaves
  // `out` at the default that FolderPickerOptions came with.
  auto flag = [&](const char* key, bool& out) -> bool {
    auto it = given->find(key);
    if (it == given->end() || it->is_null()) return true;
    if (!it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
  };
  if (!flag("directory", options.directory) || !flag("multiple", options.multiple)) {
    return argument_error("options", kDialogOpen, "`directory` and `multiple` must be true or false");
  }
  if (auto title = given->find("title"); title != given->end() && !title->is_null()) {
    if (!title->is_string()) return argument_error("options", kDialogOpen, "`title` must be a string");
    options.title = title->get<std::string>();
  }
  return options;
}

// null when cancelled, else one path, or a list with `multiple`.
nlohmann::ordered_json picker_answer(const std::vector<std::string>& paths, bool multiple) {
  // Has to come before front(), which needs a non-empty list. With `multiple` a single choice is
  // still a list: ["/a"], not "/a".
  if (paths.empty()) return nullptr;
  return multiple ? nlohmann::ordered_json(paths) : nlohmann::ordered_json(paths.front());
}

}  // namespace

void add_facility_commands(CommandRegistry& registry, EventHub& events, FolderPicker& picker, Opener& opener) {
  registry.add(std::string(kListen), main_window_facility([&events](const nlohmann::json& args, const Reply& reply) {
                 auto wanted = subscription(args, "handler", kListen);
                 if (!wanted) return reply(Error{wanted.error()});
                 events.listen(wanted.value().first, wanted.value().second);
                 // Answers with the page's own handler id, the number that unlisten takes as
                 // `eventId`: listening with handler 7 answers 7.
                 reply(nlohmann::ordered_json(wanted.value().second));
               }));
  registry.add(std::string(kUnlisten), main_window_facility([&events](const nlohmann::json& args, const Reply& reply) {
                 auto wanted = subscription(args, "eventId", kUnlisten);
                 if (!wanted) return reply(Error{wanted.error()});
                 events.unlisten(wanted.value().first, wanted.value().second);
                 reply(nlohmann::ordered_json(nullptr));
               }));
  // Takes the reply by value, unlike its neighbours, so that it can be moved into the picker's
  // callback. `multiple` is copied along because the local options end with this handler.
  registry.add(std::string(kDialogOpen), main_window_facility([&picker](const nlohmann::json& args, Reply reply) {
                 auto options = read_picker_options(args);
                 if (!options) return reply(Error{options.error()});
                 picker.show(options.value(),
                             [reply = std::move(reply), multiple = options.value().multiple](
                                 const std::vector<std::string>& paths) { reply(picker_answer(paths, multiple)); });
               }));
  registry.add(std::string(kShellOpen), main_window_facility([&opener](const nlohmann::json& args, const Reply& reply) {
                 auto address = text_argument(args, "path", kShellOpen);
                 if (!address) return reply(Error{address.error()});
                 // Decided before the opener is called, so a refused address is not passed on to
                 // it.
                 if (!may_open_outside(address.value(), AddressUse::link)) {
                   return reply(Error{"only http, https, mailto and tel addresses can be opened"});
                 }
                 auto opened = opener.open(address.value());
                 // Both branches are wrapped in CommandResult because the conditional operator
                 // needs one common type.
                 reply(opened ? CommandResult(nlohmann::ordered_json(nullptr)) : CommandResult(Error{opened.error()}));
               }));
}

}  // namespace quorix
