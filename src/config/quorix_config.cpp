/*
 * Turns JSON into the configuration record and its settings and back, and checks that their values
 * are within bounds. The strict and the lenient reader share read_config, which runs one small
 * reader per key and differs between the two only in how it treats an absent required key. Errors
 * travel as values: a reader hands back an error or nothing, and the first error in field order
 * becomes the result. The length and choice limits are a separate step, unkeepable_field, which no
 * reader calls, so a record that reads well may still be refused there.
 */
#include "config/quorix_config.h"

#include "manifest/manifest.h"

namespace quorix {
namespace {

using nlohmann::json;

// Decides only what an absent key means: an error, or the empty value. A present key of the wrong
// type is an error under both.
enum class Strength { strict, lenient };

std::string type_name(const json& value) { return value.is_number() ? "number" : std::string(value.type_name()); }

Error wrong_type(const char* key, const char* expected, const json& found) {
  return Error{"invalid type for `" + std::string(key) + "`: expected " + expected + ", found " + type_name(found)};
}

Error missing(const char* key) { return Error{"missing field `" + std::string(key) + "`"}; }

// Each reader returns an error text, or nothing when the field was read.
std::optional<Error> read_text(const json& object, const char* key, Strength strength, std::string& out) {
  auto it = object.find(key);
  if (it == object.end()) {
    // Only absence is excused by lenient: a present "" passes both ways, and a present null fails
    // both ways as "found null".
    if (strength == Strength::strict) return missing(key);
    out.clear();
    return std::nullopt;
  }
  if (!it->is_string()) return wrong_type(key, "a string", *it);
  out = it->get<std::string>();
  return std::nullopt;
}

// Takes no Strength because absent and null both mean none, even in a strict read.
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
  // Nothing is converted: 1 or "true" is refused, not read as true.
  if (!it->is_boolean()) return wrong_type(key, "a boolean", *it);
  out = it->get<bool>();
  return std::nullopt;
}

std::optional<Error> read_text_list(const json& object, const char* key, Strength strength,
                                    std::vector<std::string>& out) {
  auto it = object.find(key);
  out.clear();
  if (it == object.end()) {
    if (strength == Strength::strict) return missing(key);
    return std::nullopt;
  }
  if (!it->is_array()) return wrong_type(key, "a list of strings", *it);
  for (const auto& item : *it) {
    // Passes the item, not the list, so ["a", 3] reports "found number". The items read so far
    // stay in `out`; read_config drops them with the whole record.
    if (!item.is_string()) return wrong_type(key, "a list of strings", item);
    out.push_back(item.get<std::string>());
  }
  return std::nullopt;
}

Result<QuorixConfig> read_config(const json& value, Strength strength) {
  // Needed because find() on a non-object simply finds nothing: without this check a lenient read
  // of 5 would succeed as an empty record.
  if (!value.is_object()) return Error{"invalid type: expected an object, found " + type_name(value)};
  QuorixConfig config;
  // The braced list is evaluated in order and completely before the loop starts, so all the
  // readers run even after one fails. With both deployment_mode and api_url wrong, the error names
  // deployment_mode.
  for (auto error : {
           read_text(value, "deployment_mode", strength, config.deployment_mode),
           read_text(value, "workspace_name", strength, config.workspace_name),
           read_optional_text(value, "workspace_id", config.workspace_id),
           read_text(value, "api_url", strength, config.api_url),
           read_optional_text(value, "auth_token", config.auth_token),
           read_bool(value, "onboarding_done", strength, config.onboarding_done),
           read_text_list(value, "connected_sources", strength, config.connected_sources),
           read_bool(value, "first_launch", strength, config.first_launch),
       }) {
    if (error) return *error;
  }
  return config;
}

json optional_to_json(const std::optional<std::string>& value) { return value ? json(*value) : json(nullptr); }

}  // namespace

Result<DocumentSettings> read_document_settings(const nlohmann::json& value) {
  if (!value.is_object()) return Error{"invalid type: expected an object, found " + type_name(value)};
  DocumentSettings settings;
  // Pairs each key with the member it fills, so a new text setting needs only a new pair here.
  for (auto [key, out] :
       {std::pair{"anthropic_key", &settings.anthropic_key}, std::pair{"openai_key", &settings.openai_key},
        std::pair{"tenant_id", &settings.tenant_id}, std::pair{"ai_provider", &settings.ai_provider},
        std::pair{"local_ai_address", &settings.local_ai_address},
        std::pair{"local_ai_model", &settings.local_ai_model}}) {
    auto it = value.find(key);
    // Skipping leaves the member at its initial empty text, which stands for "not set".
    if (it == value.end() || it->is_null()) continue;
    if (!it->is_string()) return wrong_type(key, "a string or null", *it);
    *out = it->get<std::string>();
  }
  return settings;
}

// What isn't set here keeps the struct's initial value: an empty name, no id or token, no sources.
QuorixConfig default_config() {
  QuorixConfig config;
  config.deployment_mode = "cloud";
  config.api_url = std::string(manifest::kHostedApiUrl);
  config.onboarding_done = false;
  config.first_launch = true;
  return config;
}

// Writes the keys that read_config looks for, so the output passes a strict read; a key renamed in
// one place must be renamed in the other.
nlohmann::ordered_json config_to_json(const QuorixConfig& config) {
  nlohmann::ordered_json out;
  out["deployment_mode"] = config.deployment_mode;
  out["workspace_name"] = config.workspace_name;
  out["workspace_id"] = optional_to_json(config.workspace_id);
  out["api_url"] = config.api_url;
  out["auth_token"] = optional_to_json(config.auth_token);
  out["onboarding_done"] = config.onboarding_done;
  out["connected_sources"] = config.connected_sources;
  out["first_launch"] = config.first_launch;
  return out;
}

// load_stored_config falls back to the default record when this fails, so a newly required key
// would make records saved without it read as defaults.
Result<QuorixConfig> read_config_strict(const nlohmann::json& value) { return read_config(value, Strength::strict); }

Result<QuorixConfig> read_config_lenient(const nlohmann::json& value) { return read_config(value, Strength::lenient); }

namespace {

// Characters, not bytes: UTF-8 continuation bytes do not start one.
std::size_t characters(const std::string& text) {
  std::size_t count = 0;
  // For "é", bytes C3 A9: C3 masks to C0 and counts, A9 masks to 80 and doesn't, giving 1.
  for (unsigned char byte : text) count += (byte & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

// The limit itself is allowed: 200 characters pass a limit of 200, 201 don't. The message gives
// the field and limit but never the text, which may be a secret.
std::optional<std::string> too_long(const char* field, const std::string& text, std::size_t limit) {
  if (characters(text) <= limit) return std::nullopt;
  return "`" + std::string(field) + "` is longer than " + std::to_string(limit) + " characters";
}

}  // namespace

std::optional<std::string> unkeepable_field(const QuorixConfig& config, const DocumentSettings& settings) {
  constexpr std::size_t kName = 200;
  constexpr std::size_t kAddress = 2048;
  constexpr std::size_t kSecret = 16384;
  constexpr std::size_t kSources = 64;
  // Holds pointers to avoid copying the texts; a null pointer marks an absent optional, which the
  // loop skips.
  const std::pair<const char*, std::pair<const std::string*, std::size_t>> texts[] = {
      {"deployment_mode", {&config.deployment_mode, 32}},
      {"workspace_name", {&config.workspace_name, kName}},
      {"workspace_id", {config.workspace_id ? &*config.workspace_id : nullptr, kName}},
      {"api_url", {&config.api_url, kAddress}},
      {"auth_token", {config.auth_token ? &*config.auth_token : nullptr, kSecret}},
      {"anthropic_key", {&settings.anthropic_key, kSecret}},
      {"openai_key", {&settings.openai_key, kSecret}},
      {"tenant_id", {&settings.tenant_id, kName}},
      {"local_ai_address", {&settings.local_ai_address, kAddress}},
      {"local_ai_model", {&settings.local_ai_model, kName}},
  };
  for (const auto& [field, text] : texts) {
    if (text.first == nullptr) continue;
    if (auto refused = too_long(field, *text.first, text.second)) return refused;
  }
  // The match is exact, so "Local" is refused; empty passes as "not set".
  if (!settings.ai_provider.empty() && settings.ai_provider != "anthropic" && settings.ai_provider != "openai" &&
      settings.ai_provider != "local") {
    return "`ai_provider` must be \"anthropic\", \"openai\" or \"local\"";
  }
  // Compares only the lowercase prefix: "localhost:11434/v1" is refused for want of a scheme.
  if (!settings.local_ai_address.empty() && !settings.local_ai_address.starts_with("http://") &&
      !settings.local_ai_address.starts_with("https://")) {
    return "`local_ai_address` must be an http or https address";
  }
  if (config.connected_sources.size() > kSources) {
    return "`connected_sources` holds more than " + std::to_string(kSources) + " sources";
  }
  // Together with the count check this bounds the list at 64 × 200 = 12800 characters. The error
  // names the list, not the source at fault.
  for (const auto& source : config.connected_sources) {
    if (auto refused = too_long("connected_sources", source, kName)) return refused;
  }
  return std::nullopt;
}

}  // namespace quorix
