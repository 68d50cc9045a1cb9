/*
 * Reads a workspace's configuration from JSON, checks it and writes it back by walking one table
 * of fields. A row's slot names the QuorixConfig member it stands for, and std::visit picks the
 * matching overload of RecordReader or RecordWriter; SettingText rows belong to WorkspaceSettings,
 * which keeps them in a map by name. One object can hold both kinds of key: read_config and
 * read_workspace_settings each take their own rows and pass over the others. The table's order is
 * also the order of output and of the checks, so the first failing row gives the error.
 */
#include "config/workspace_record.h"

#include "manifest/manifest.h"

namespace quorix {
namespace {

using nlohmann::json;

// Decides only what an absent key means: an error when strict, the empty value when lenient. A
// present key of the wrong type fails under both.
enum class Strength { strict, lenient };

std::string type_name(const json& value) { return value.is_number() ? "number" : std::string(value.type_name()); }

// Only the JSON type of the found value enters the message, never the value, so a malformed
// auth_token is not echoed. A number under api_url gives "invalid type for `api_url`: expected a
// string, found number".
Error wrong_type(const char* key, const char* expected, const json& found) {
  return Error{"invalid type for `" + std::string(key) + "`: expected " + expected + ", found " + type_name(found)};
}

Error missing(const char* key) { return Error{"missing field `" + std::string(key) + "`"}; }

// Each reader returns an error text, or nothing when the field was read.
std::optional<Error> read_text(const json& object, const char* key, Strength strength, std::string& out) {
  auto it = object.find(key);
  if (it == object.end()) {
    if (strength == Strength::strict) return missing(key);
    out.clear();
    return std::nullopt;
  }
  if (!it->is_string()) return wrong_type(key, "a string", *it);
  out = it->get<std::string>();
  return std::nullopt;
}

// Takes no Strength because absence is allowed in both modes. Absent and null both read as none,
// which matches the null that optional_to_json writes, so a written record reads back equal.
std::optional<Error> read_optional_text(const json& object, const char* key, std::optional<std::string>& out) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) {
    out.reset();
    return std::nullopt;
  }
  if (!it->is_string()) return wrong_type(key, "a string or null", *it);
  out = it->get<std::string>();
  return std::nullopt;
}

std::optional<Error> read_bool(const json& object, const char* key, Strength strength, bool& out) {
  auto it = object.find(key);
  if (it == object.end()) {
    if (strength == Strength::strict) return missing(key);
    out = false;
    return std::nullopt;
  }
  // There is no conversion: 0, 1 and "true" are refused.
  if (!it->is_boolean()) return wrong_type(key, "a boolean", *it);
  out = it->get<bool>();
  return std::nullopt;
}

std::optional<Error> read_text_list(const json& object, const char* key, Strength strength,
                                    std::vector<std::string>& out) {
  auto it = object.find(key);
  // Cleared before the lookup, so a lenient read of an absent key leaves an empty list and never
  // adds to old items.
  out.clear();
  if (it == object.end()) {
    if (strength == Strength::strict) return missing(key);
    return std::nullopt;
  }
  if (!it->is_array()) return wrong_type(key, "a list of strings", *it);
  for (const auto& item : *it) {
    // Fails at the first item that is not text, with the earlier ones already in `out`: ["a", 3]
    // leaves "a" there and reports a number. read_config drops the whole config on an error, so no
    // caller sees the partial list.
    if (!item.is_string()) return wrong_type(key, "a list of strings", item);
    out.push_back(item.get<std::string>());
  }
  return std::nullopt;
}

// The reader of one record field, by the type of its slot.
struct RecordReader {
  // Holds references and a bare key pointer, so a reader may live no longer than the visit it is
  // made for.
  const json& object;
  const char* key;
  Strength strength;
  QuorixConfig& config;

  std::optional<Error> operator()(std::string QuorixConfig::*field) const {
    return read_text(object, key, strength, config.*field);
  }
  std::optional<Error> operator()(std::optional<std::string> QuorixConfig::*field) const {
    return read_optional_text(object, key, config.*field);
  }
  std::optional<Error> operator()(bool QuorixConfig::*field) const {
    return read_bool(object, key, strength, config.*field);
  }
  std::optional<Error> operator()(std::vector<std::string> QuorixConfig::*field) const {
    return read_text_list(object, key, strength, config.*field);
  }
  // std::visit needs an overload for each alternative of FieldSlot. A settings row leaves the
  // config untouched here; read_workspace_settings reads it. A new slot type needs an overload
  // here and in RecordWriter.
  std::optional<Error> operator()(SettingText) const { return std::nullopt; }
};

// Looks up the table's keys rather than walking the object's, which is why unknown keys pass
// unnoticed. It stops at the first error and returns no partly filled config.
Result<QuorixConfig> read_config(const json& value, Strength strength) {
  if (!value.is_object()) return Error{"invalid type: expected an object, found " + type_name(value)};
  QuorixConfig config;
  for (const auto& field : workspace_fields()) {
    // Copied into a string because a string_view does not promise the ending zero that c_str()
    // gives the reader; the copy outlives the visit below.
    const std::string key(field.name);
    if (auto error = std::visit(RecordReader{value, key.c_str(), strength, config}, field.slot)) return *error;
  }
  return config;
}

// An empty text that is present stays "", distinct from null for none.
json optional_to_json(const std::optional<std::string>& value) { return value ? json(*value) : json(nullptr); }

}  // namespace

Result<WorkspaceSettings> read_workspace_settings(const nlohmann::json& value) {
  if (!value.is_object()) return Error{"invalid type: expected an object, found " + type_name(value)};
  WorkspaceSettings settings;
  for (const auto& field : workspace_fields()) {
    // Record fields are read_config's concern; a wrong type in one of them is not reported from
    // here.
    if (!std::holds_alternative<SettingText>(field.slot)) continue;
    const std::string key(field.name);
    auto it = value.find(key);
    if (it == value.end() || it->is_null()) continue;
    if (!it->is_string()) return wrong_type(key.c_str(), "a string or null", *it);
    settings.set(key, it->get<std::string>());
  }
  return settings;
}

// Members not set here keep their defaults: an empty name, no workspace id or token, and no
// sources.
QuorixConfig default_config() {
  QuorixConfig config;
  config.deployment_mode = "cloud";
  config.api_url = std::string(manifest::kHostedApiUrl);
  config.onboarding_done = false;
  config.first_launch = true;
  return config;
}

namespace {

struct RecordWriter {
  const QuorixConfig& config;

  nlohmann::ordered_json operator()(std::string QuorixConfig::*field) const { return config.*field; }
  nlohmann::ordered_json operator()(std::optional<std::string> QuorixConfig::*field) const {
    return optional_to_json(config.*field);
  }
  nlohmann::ordered_json operator()(bool QuorixConfig::*field) const { return config.*field; }
  nlohmann::ordered_json operator()(std::vector<std::string> QuorixConfig::*field) const { return config.*field; }
  // Present only because std::visit demands it: config_to_json skips settings rows and
  // workspace_to_json takes their text before it would visit.
  nlohmann::ordered_json operator()(SettingText) const { return nullptr; }
};

}  // namespace

// ordered_json keeps keys in the order they are inserted, hence in table order, where plain json
// would sort them. The `secret` column is not consulted: an auth_token held in `config` goes out
// as it is.
nlohmann::ordered_json config_to_json(const QuorixConfig& config) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto& field : workspace_fields()) {
    if (std::holds_alternative<SettingText>(field.slot)) continue;
    out[std::string(field.name)] = std::visit(RecordWriter{config}, field.slot);
  }
  return out;
}

nlohmann::ordered_json workspace_to_json(const QuorixConfig& config, const WorkspaceSettings& settings) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto& field : workspace_fields()) {
    const std::string key(field.name);
    // The explicit ordered_json gives both arms of the conditional one type. An unset setting
    // comes out as "", while an unset optional record field comes out as null.
    out[key] = std::holds_alternative<SettingText>(field.slot) ? nlohmann::ordered_json(settings.text(key))
                                                               : std::visit(RecordWriter{config}, field.slot);
  }
  return out;
}

Result<QuorixConfig> read_config_strict(const nlohmann::json& value) { return read_config(value, Strength::strict); }

Result<QuorixConfig> read_config_lenient(const nlohmann::json& value) { return read_config(value, Strength::lenient); }

namespace {

// Characters, not bytes: UTF-8 continuation bytes do not start one.
std::size_t characters(const std::string& text) {
  std::size_t count = 0;
  // The top two bits of a continuation byte are 10. "é" is the bytes C3 A9: C3 counts, A9 masks to
  // 80 and does not, so the result is 1.
  for (unsigned char byte : text) count += (byte & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

std::optional<std::string> too_long(const char* field, const std::string& text, std::size_t limit) {
  // The limit itself is allowed: with 200, a text of 200 characters passes and one of 201 is
  // refused.
  if (characters(text) <= limit) return std::nullopt;
  return "`" + std::string(field) + "` is longer than " + std::to_string(limit) + " characters";
}

}  // namespace

// Gathers the texts of each row, whatever its slot type, and puts them through the same length
// check and rule. A boolean row yields no texts and so cannot be refused.
std::optional<std::string> unkeepable_field(const QuorixConfig& config, const WorkspaceSettings& settings) {
  for (const auto& field : workspace_fields()) {
    const std::string key(field.name);
    // Pointers into `config` and `settings`, not copies. settings.text returns a reference to a
    // stored or static string, so its address holds while neither argument changes.
    std::vector<const std::string*> texts;
    // get_if gives a pointer to the member pointer: the first star yields the member pointer and
    // `.*` applies it to the config.
    if (const auto* text = std::get_if<std::string QuorixConfig::*>(&field.slot)) texts.push_back(&(config.**text));
    if (const auto* text = std::get_if<std::optional<std::string> QuorixConfig::*>(&field.slot)) {
      if (config.**text) texts.push_back(&*(config.**text));
    }
    if (std::holds_alternative<SettingText>(field.slot)) texts.push_back(&settings.text(key));
    if (const auto* list = std::get_if<std::vector<std::string> QuorixConfig::*>(&field.slot)) {
      const auto& items = config.**list;
      // The count is checked before any item's length. With most_items at 64, 64 sources pass and
      // 65 are refused.
      if (items.size() > field.most_items) {
        return "`" + key + "` holds more than " + std::to_string(field.most_items) + " sources";
      }
      for (const auto& item : items) texts.push_back(&item);
    }
    for (const std::string* text : texts) {
      // Zero means no length limit, as for ai_provider, where the rule admits just three short
      // values.
      if (field.limit != 0) {
        if (auto refused = too_long(key.c_str(), *text, field.limit)) return refused;
      }
      // Empty text means "not set" and must stay keepable; known_provider and web_address would
      // both refuse it.
      if (field.rule && !text->empty()) {
        if (auto refused = field.rule(*text)) return refused;
      }
    }
  }
  return std::nullopt;
}

// Booleans and lists have no text form here and give "", the same as an unset text.
std::string field_text(const WorkspaceField& field, const QuorixConfig& config, const WorkspaceSettings& settings) {
  if (const auto* text = std::get_if<std::string QuorixConfig::*>(&field.slot)) return config.**text;
  if (const auto* text = std::get_if<std::optional<std::string> QuorixConfig::*>(&field.slot)) {
    return (config.**text).value_or("");
  }
  if (std::holds_alternative<SettingText>(field.slot)) return settings.text(field.name);
  return {};
}

const std::string& WorkspaceSettings::text(std::string_view name) const {
  // Lets an unknown or unset name return a reference that stays valid. A reference to a stored
  // text does not survive set() clearing that name, so copy it before changing the settings.
  static const std::string none;
  const auto found = texts_.find(name);
  return found == texts_.end() ? none : found->second;
}

void WorkspaceSettings::set(std::string_view name, std::string value) {
  // Empty text removes the entry, so the map holds non-empty texts only. The defaulted equality
  // relies on this: settings where a name was set and then cleared equal settings where it never
  // was.
  if (value.empty()) {
    if (auto found = texts_.find(name); found != texts_.end()) texts_.erase(found);
  } else {
    texts_.insert_or_assign(std::string(name), std::move(value));
  }
}

namespace {

// These limits count characters, not bytes. A UTF-8 character takes up to four bytes, so a text of
// 2048 characters can fill 8192 bytes.
constexpr std::size_t kName = 200;
constexpr std::size_t kAddress = 2048;
constexpr std::size_t kSecret = 16384;

// The comparison is exact, so "OpenAI" is refused.
std::optional<std::string> known_provider(const std::string& provider) {
  if (provider == "anthropic" || provider == "openai" || provider == "local") return std::nullopt;
  return "`ai_provider` must be \"anthropic\", \"openai\" or \"local\"";
}

std::optional<std::string> web_address(const std::string& address) {
  // Looks at the prefix alone, in lower case: "localhost:11434" is refused for want of a scheme.
  if (address.starts_with("http://") || address.starts_with("https://")) return std::nullopt;
  return "`local_ai_address` must be an http or https address";
}

// clang-format off
constexpr WorkspaceField kWorkspaceFields[] = {
    // name                slot                                 limit     items secret  kept in                     place                member
    {"deployment_mode",   &QuorixConfig::deployment_mode,      32,       0,    false,  KeptIn::record,             kConfigKey,          ""},
    {"workspace_name",    &QuorixConfig::workspace_name,       kName,    0,    false,  KeptIn::record,             kConfigKey,          ""},
    {"workspace_id",      &QuorixConfig::workspace_id,         kName,    0,    false,  KeptIn::record,             kConfigKey,          ""},
    {"api_url",           &QuorixConfig::api_url,              kAddress, 0,    false,  KeptIn::record,             kConfigKey,          ""},
    {"auth_token",        &QuorixConfig::auth_token,           kSecret,  0,    true,   KeptIn::credential_store,   "auth_token",        ""},
    {"onboarding_done",   &QuorixConfig::onboarding_done,      0,        0,    false,  KeptIn::record,             kConfigKey,          ""},
    {"connected_sources", &QuorixConfig::connected_sources,    kName,    64,   false,  KeptIn::record,             kConfigKey,          ""},
    {"first_launch",      &QuorixConfig::first_launch,         0,        0,    false,  KeptIn::record,             kConfigKey,          ""},
    {"anthropic_key",     kSetting,                            kSecret,  0,    true,   KeptIn::credential_store,   "anthropic_key",     ""},
    {"openai_key",        kSetting,                            kSecret,  0,    true,   KeptIn::credential_store,   "openai_key",        ""},
    {"tenant_id",         kSetting,                            kName,    0,    false,  KeptIn::own_entry,          kTenantKey,          ""},
    {"ai_provider",       kSetting,                            0,        0,    false,  KeptIn::shared_entry,       kAiProviderKey,      "provider", known_provider},
    {"local_ai_address",  kSetting,                            kAddress, 0,    false,  KeptIn::shared_entry,       kAiProviderKey,      "address",  web_address},
    {"local_ai_model",    kSetting,                            kName,    0,    false,  KeptIn::shared_entry,       kAiProviderKey,      "model"},
};
// clang-format on

}  // namespace

// The table has static storage and its names are literals, so the span and the views in its rows
// stay valid for the whole run.
std::span<const WorkspaceField> workspace_fields() { return kWorkspaceFields; }

}  // namespace quorix
