#include <gtest/gtest.h>

#include "config/workspace_record.h"
#include "manifest/manifest.h"

namespace quorix {
namespace {

using nlohmann::json;

json full_record() {
  return json::parse(R"({"deployment_mode":"hybrid","workspace_name":"Acme","workspace_id":"ws-1",
    "api_url":"http://10.0.0.5:8000","auth_token":null,"onboarding_done":true,
    "connected_sources":["gmail"],"first_launch":false})");
}

TEST(QuorixConfig, DefaultRecordInFieldOrder) {
  EXPECT_EQ(config_to_json(default_config()).dump(),
            R"({"deployment_mode":"cloud","workspace_name":"","workspace_id":null,"api_url":")" +
                std::string(manifest::kHostedApiUrl) +
                R"(","auth_token":null,"onboarding_done":false,"connected_sources":[],"first_launch":true})");
}

TEST(QuorixConfig, RoundTripsThroughBothReaders) {
  for (auto read : {read_config_strict, read_config_lenient}) {
    auto config = read(full_record());
    ASSERT_TRUE(config) << config.error();
    EXPECT_EQ(json(config_to_json(config.value())), full_record());
  }
}

struct ReadCase {
  std::string name;
  // Edits the copy in place and may replace it altogether, as "not_an_object" does with an array.
  std::function<void(json&)> change;
  bool strict_reads;
  bool lenient_reads;
};

class ReadingARecord : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadingARecord, StrictAndLenient) {
  json value = full_record();
  GetParam().change(value);
  EXPECT_EQ(bool(read_config_strict(value)), GetParam().strict_reads);
  EXPECT_EQ(bool(read_config_lenient(value)), GetParam().lenient_reads);
}

// One row per case reads best unwrapped.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingARecord,
    ::testing::Values(
        ReadCase{"complete", [](json&) {}, true, true},
        ReadCase{"unknown_keys_ignored", [](json& v) { v["anthropic_key"] = "sk"; v["tenant_id"] = 1; }, true, true},
        ReadCase{"missing_workspace_name", [](json& v) { v.erase("workspace_name"); }, false, true},
        ReadCase{"missing_connected_sources", [](json& v) { v.erase("connected_sources"); }, false, true},
        ReadCase{"missing_first_launch", [](json& v) { v.erase("first_launch"); }, false, true},
        ReadCase{"missing_optional_keys", [](json& v) { v.erase("workspace_id"); v.erase("auth_token"); }, true, true},
        ReadCase{"null_text", [](json& v) { v["workspace_name"] = nullptr; }, false, false},
        ReadCase{"text_for_truth_value", [](json& v) { v["onboarding_done"] = "yes"; }, false, false},
        ReadCase{"number_for_optional_text", [](json& v) { v["workspace_id"] = 7; }, false, false},
        ReadCase{"number_in_list", [](json& v) { v["connected_sources"] = json::array({"a", 1}); }, false, false},
        ReadCase{"object_for_list", [](json& v) { v["connected_sources"] = json::object(); }, false, false},
        ReadCase{"unknown_mode_kept", [](json& v) { v["deployment_mode"] = "orbital"; }, true, true},
        ReadCase{"not_an_object", [](json& v) { v = json::array(); }, false, false}),
    [](const auto& info) { return info.param.name; });
// clang-format on

TEST(QuorixConfig, LenientReadingFillsEmptyValues) {
  // The gaps are filled with the empty value of their type, not with the defaults: first_launch
  // comes out false and api_url "", where default_config() has true and the hosted address.
  auto config = read_config_lenient(json{{"deployment_mode", "local"}});
  ASSERT_TRUE(config);
  EXPECT_EQ(json(config_to_json(config.value())),
            json::parse(R"({"deployment_mode":"local","workspace_name":"","workspace_id":null,"api_url":"",
              "auth_token":null,"onboarding_done":false,"connected_sources":[],"first_launch":false})"));
}

TEST(QuorixConfig, ErrorsNameTheKey) {
  // The lenient reader accepts the absent keys, so the wrongly typed onboarding_done is the one
  // thing left to fail on.
  auto config = read_config_lenient(json{{"onboarding_done", "yes"}});
  ASSERT_FALSE(config);
  EXPECT_NE(config.error().find("onboarding_done"), std::string::npos) << config.error();
  auto missing = read_config_strict(json::object());
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("missing field"), std::string::npos) << missing.error();
}

}  // namespace
}  // namespace quorix
