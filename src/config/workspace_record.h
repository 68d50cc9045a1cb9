#pragma once
// The workspace record: the stored `QuorixConfig` and the workspace settings
// kept beside it, described once, field by field, in kWorkspaceFields. That
// table drives reading a caller's object, the limits of a save, where each
// field is kept, and the form load_config answers with. A new setting is one
// row there.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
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

// The settings of the workspace kept beside the record: the AI provider keys
// (in the credential store), the tenant and the choice of AI provider (in
// the file). Each is text named by its row in kWorkspaceFields; empty text
// is "not set".
class WorkspaceSettings {
 public:
  const std::string& text(std::string_view name) const;
  void set(std::string_view name, std::string value);

  // What the host itself reads of them.
  const std::string& anthropic_key() const { return text("anthropic_key"); }
  const std::string& openai_key() const { return text("openai_key"); }
  const std::string& tenant_id() const { return text("tenant_id"); }
  const std::string& ai_provider() const { return text("ai_provider"); }  // "anthropic" (also ""), "openai", "local"
  const std::string& local_ai_address() const { return text("local_ai_address"); }  // e.g. "http://localhost:11434/v1"
  const std::string& local_ai_model() const { return text("local_ai_model"); }

  bool operator==(const WorkspaceSettings&) const = default;

 private:
  std::map<std::string, std::string, std::less<>> texts_;  // only the non-empty ones
};

// Where a field is kept.
enum class KeptIn {
  record,            // the "quorix_config" entry (a secret there is written as null)
  credential_store,  // under `place` in the credential store
  own_entry,         // a text entry of the file named `place`, absent when empty
  shared_entry,      // the member `member` of the object entry `place`, absent when all its members are empty
};

// A field's value inside the record, or a settings text (kSetting).
struct SettingText {};
inline constexpr SettingText kSetting{};
using FieldSlot = std::variant<std::string QuorixConfig::*, std::optional<std::string> QuorixConfig::*,
                               bool QuorixConfig::*, std::vector<std::string> QuorixConfig::*, SettingText>;

struct WorkspaceField {
  std::string_view name;  // its key on the wire
  FieldSlot slot;
  // The longest text in characters (a name is not a megabyte, so a saved
  // file always stays one the program reads back); for a list, of each item.
  std::size_t limit = 0;
  std::size_t most_items = 0;  // a list's
  bool secret = false;
  KeptIn kept_in = KeptIn::record;
  std::string_view place;   // the credential's name, or the entry's key
  std::string_view member;  // within a shared entry
  // A further rule for a non-empty value: why it cannot be kept, or nothing.
  std::optional<std::string> (*rule)(const std::string& value) = nullptr;
};

inline constexpr const char* kConfigKey = "quorix_config";
// The tenant, when one is set; absent otherwise, so a seeded file keeps its form.
inline constexpr const char* kTenantKey = "quorix_tenant_id";
// The choice of AI provider, {"provider", "address", "model"}, when one is
// made; absent otherwise.
inline constexpr const char* kAiProviderKey = "quorix_ai_provider";

// Every field, in the order of the wire form: the eight record keys, then the settings.
std::span<const WorkspaceField> workspace_fields();

// The text a text field holds, "" for none.
std::string field_text(const WorkspaceField& field, const QuorixConfig& config, const WorkspaceSettings& settings);

// The settings' keys of a caller's configuration object: absent or null
// reads as empty; anything else must be text.
Result<WorkspaceSettings> read_workspace_settings(const nlohmann::json& value);

// Why a record and its settings cannot be kept, naming the field, or nothing.
std::optional<std::string> unkeepable_field(const QuorixConfig& config, const WorkspaceSettings& settings);

// The record a new workspace starts with.
QuorixConfig default_config();

// All eight keys in field order, null for an absent optional value.
nlohmann::ordered_json config_to_json(const QuorixConfig& config);

// The record and its settings as load_config answers: every field in table order.
nlohmann::ordered_json workspace_to_json(const QuorixConfig& config, const WorkspaceSettings& settings);

// The stored value: the six required keys must be present with the right
// types; an absent optional key reads as none; unknown keys are ignored.
Result<QuorixConfig> read_config_strict(const nlohmann::json& value);

// A caller's configuration object: absent keys take their empty value, but a
// present key must have the right type (null is not a text).
Result<QuorixConfig> read_config_lenient(const nlohmann::json& value);

}  // namespace quorix
