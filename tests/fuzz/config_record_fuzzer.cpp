// The record readers on any JSON: they answer a record or an error, and a
// record that reads converts to JSON that reads back as the same record.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/json_limits.h"
#include "config/workspace_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorix;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!json_nesting_within(text)) return 0;  // refused before parsing, everywhere
  const auto value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return 0;
  for (auto read : {read_config_strict(value), read_config_lenient(value)}) {
    if (!read) continue;
    auto again = read_config_strict(nlohmann::json(config_to_json(read.value())));
    if (!again || !(again.value() == read.value())) std::abort();
  }
  return 0;
}
