/*
 * Adds the event, folder picker and address-opening operations to the registry. The two event
 * operations hand their arguments unread to the hub and reply with its result, while the picker
 * and the opener have theirs checked here first. The hub is captured by reference and must outlive
 * the registry's use; the picker and opener are free functions, so their handlers capture nothing.
 */
#include "commands/facility_operations.h"

#include "platform/folder_picker.h"
#include "platform/opener.h"

namespace quorix {
namespace {

Result<FolderPickerOptions> read_picker_options(const nlohmann::json& args) {
  constexpr std::string_view command = "plugin:dialog|open";
  FolderPickerOptions options;
  auto given = args.find("options");
  if (given == args.end() || given->is_null()) return options;
  if (!given->is_object()) return argument_error("options", command, "expected an object");
  // Only a value of the wrong type gives false. An absent or null key counts as fine and keeps the
  // default already in `out`.
  auto flag = [&](const char* key, bool& out) -> bool {
    auto it = given->find(key);
    if (it == given->end() || it->is_null()) return true;
    if (!it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
  };
  if (!flag("directory", options.directory) || !flag("multiple", options.multiple)) {
    return argument_error("options", command, "`directory` and `multiple` must be true or false");
  }
  if (auto title = given->find("title"); title != given->end() && !title->is_null()) {
    if (!title->is_string()) return argument_error("options", command, "`title` must be a string");
    options.title = title->get<std::string>();
  }
  return options;
}

}  // namespace

bool is_openable_address(std::string_view address) {
  for (std::string_view scheme : {"http://", "https://", "mailto:", "tel:"}) {
    if (address.size() > scheme.size() && address.substr(0, scheme.size()) == scheme) return true;
  }
  return false;
}

void add_facility_operations(CommandRegistry& registry, EventHub& events) {
  registry.add_facility_operation("plugin:event|listen",
                                  [&events](const nlohmann::json& args, Reply reply) { reply(events.listen(args)); });
  registry.add_facility_operation("plugin:event|unlisten",
                                  [&events](const nlohmann::json& args, Reply reply) { reply(events.unlisten(args)); });
  registry.add_facility_operation("plugin:dialog|open", [](const nlohmann::json& args, Reply reply) {
    auto options = read_picker_options(args);
    if (!options) return reply(Error{options.error()});
    // The reply is handed over with the options, so from here on answering is the picker's part;
    // this handler must not reply again.
    show_folder_picker(options.value(), std::move(reply));
  });
  registry.add_facility_operation("plugin:shell|open", [](const nlohmann::json& args, Reply reply) {
    auto address = text_argument(args, "path", "plugin:shell|open");
    if (!address) return reply(Error{address.error()});
    // Has to stay ahead of open_with_default_handler, which is otherwise given whatever text the
    // document sent.
    if (!is_openable_address(address.value())) {
      return reply(Error{"only http, https, mailto and tel addresses can be opened"});
    }
    auto opened = open_with_default_handler(address.value());
    reply(opened ? CommandResult(nlohmann::ordered_json(nullptr)) : CommandResult(Error{opened.error()}));
  });
}

}  // namespace quorix
