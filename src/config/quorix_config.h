#pragma once
// The workspace configuration record and its JSON forms.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "common/result.h"

namespace quorix {

struct QuorixConfig {
  std::string deployment_mode;
  std::string workspace_name;
  std::optional<std::string> workspace_id;
  std::string api_url;
  std::optional<std::string> auth_token;
  bool onboarding_done = false;
  std::vector<std::string> connected_sources;
  bool first_launch = false;

  bool operator==(const QuorixConfig&) const = default;
};

// What the document keeps beside the record: the AI provider keys (held in
// the credential store), the tenant and the choice of AI provider (in the
// file, beside the record). Empty text is "not set".
struct DocumentSettings {
  std::string anthropic_key;
  std::string openai_key;
  std::string tenant_id;
  std::string ai_provider;       // "anthropic" (also when empty), "openai" or "local"
  std::string local_ai_address;  // the OpenAI-compatible server of "local", e.g. "http://localhost:11434/v1"
  std::string local_ai_model;    // the model that server is asked for

  bool operator==(const DocumentSettings&) const = default;
};

// The settings' keys of a caller's configuration object: absent or null
// reads as empty; anything else must be text.
Result<DocumentSettings> read_document_settings(const nlohmann::json& value);

// Why a record and its settings cannot be kept, naming the field, or
// nothing. Each field has a length far beyond any real value (a name is not
// a megabyte), so a saved file always stays one the program reads back.
std::optional<std::string> unkeepable_field(const QuorixConfig& config, const DocumentSettings& settings);

// The record a new workspace starts with.
QuorixConfig default_config();

// All eight keys in field order, null for an absent optional value.
nlohmann::ordered_json config_to_json(const QuorixConfig& config);

// The stored value: the six required keys must be present with the right
// types; an absent optional key reads as none; unknown keys are ignored.
Result<QuorixConfig> read_config_strict(const nlohmann::json& value);

// A caller's configuration object: absent keys take their empty value, but a
// present key must have the right type (null is not a text).
Result<QuorixConfig> read_config_lenient(const nlohmann::json& value);

}  // namespace quorix
