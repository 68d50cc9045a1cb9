#include "outside/reach_rule.h"
#include "outside/service_address.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace quorix {
namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

const Headers kJson{{"Content-Type", "application/json"}};
const Headers kProvider{
    {"Content-Type", "application/json"}, {"x-api-key", "sk-ant-test"}, {"anthropic-version", "2023-06-01"}};

constexpr const char* kSaved = "http://127.0.0.1:8000/memory";
const std::string kTenant = "?tenant_id=acme+eu&x=1";

struct Case {
  const char* name;
  ReachRequest request;
  const char* refused;  // a part of the refusal's reason, or nullptr when sent
  bool other_address = false;
};

ReachRequest get(std::string url, bool typed = false) { return {std::move(url), "GET", {}, false, typed}; }
ReachRequest with_body(std::string method, std::string url, Headers headers) {
  return {std::move(url), std::move(method), std::move(headers), true, false};
}

class ReachRule : public testing::TestWithParam<Case> {};

TEST_P(ReachRule, SendsOnlyTheProgramsOwnRequests) {
  const Case& c = GetParam();
  const auto refusal = refusal_of(c.request, kSaved);
  if (c.refused == nullptr) {
    EXPECT_FALSE(refusal) << refusal->reason;
    return;
  }
  ASSERT_TRUE(refusal);
  EXPECT_TRUE(refusal->reason.starts_with("refused: ")) << refusal->reason;
  EXPECT_NE(refusal->reason.find(c.refused), std::string::npos) << refusal->reason;
  EXPECT_EQ(refusal->other_address, c.other_address) << refusal->reason;
}

const std::string s = kSaved;

INSTANTIATE_TEST_SUITE_P(
    Cases, ReachRule,
    testing::Values(
        // Tricks on the address first: each would reach somewhere else.
        Case{"OtherOrigin", get("http://127.0.0.1:9000/memory/health"), "http://127.0.0.1:9000", true},
        Case{"OtherScheme", get("https://127.0.0.1:8000/memory/health"), "https://127.0.0.1:8000", true},
        Case{"File", get("file:///etc/passwd"), "the scheme file"},
        Case{"CustomScheme", get("ssh://127.0.0.1:8000/memory/health"), "the scheme ssh"},
        Case{"UserInfo", get("http://me:secret@127.0.0.1:8000/memory/health"), "a user name or password"},
        Case{"UserInfoHidingAHost", get("http://127.0.0.1:8000@example.com/memory/health"), "a user name"},
        Case{"Relative", get("/memory/health"), "not an absolute address"},
        Case{"Fragment", get(s + "/health#x"), "a fragment"},
        Case{"NulCutsTheAddress", get(std::string("http://127.0.0.1:8000/memory/health\0@evil", 41)),
             "control characters"},
        Case{"Space", get(s + "/health x"), "spaces"},
        // Paths and methods outside the program's requests.
        Case{"PathOutside", get(s + "/admin/users"), "GET /memory/admin/users"},
        Case{"OutsideTheServicePath", get("http://127.0.0.1:8000/health"), "GET /health"},
        Case{"DotSegments", get(s + "/../admin/health"), "GET /admin/health"},
        Case{"UnknownSlug", get(s + "/connectors/dropbox/status" + kTenant), "/connectors/dropbox/status"},
        Case{"WrongMethod", get(s + "/ask"), "GET /memory/ask"},
        Case{"OtherMethod", ReachRequest{s + "/health", "PUT", {}, false, false}, "the method PUT"},
        Case{"QueryWhereNone", get(s + "/health?debug=1"), "a query on /health"},
        Case{"NoTenant", get(s + "/compiler/artifacts/latest"), "without its tenant"},
        Case{"BodyOnGet", ReachRequest{s + "/health", "GET", kJson, true, false}, "a body on GET"},
        // Headers: the service gets only the content type, never the key.
        Case{"KeyToTheService",
             with_body("POST", s + "/ask", {{"Content-Type", "application/json"}, {"x-api-key", "k"}}),
             "the header `x-api-key` is not sent to the memory service"},
        Case{"CookieToTheService", ReachRequest{s + "/health", "GET", {{"Cookie", "a=b"}}, false, false},
             "the header `Cookie`"},
        Case{"HeaderLineBreak", with_body("POST", s + "/ask", {{"Content-Type", "application/json\r\nX-Injected: 1"}}),
             "a line break"},
        Case{"ProviderOtherPath", with_body("POST", "https://api.anthropic.com/v1/files", kProvider),
             "POST /v1/files is not the AI provider's request"},
        Case{"ProviderOverHttp", with_body("POST", "http://api.anthropic.com/v1/messages", kProvider),
             "http://api.anthropic.com:80", true},
        Case{"ProviderOtherHeader",
             with_body("POST", "https://api.anthropic.com/v1/messages", {{"Authorization", "x"}}),
             "the header `Authorization` is not sent to the AI provider"},
        // The host makes the request: the browser's opt-in header has no place in it.
        Case{"ProviderBrowserHeader",
             with_body("POST", "https://api.anthropic.com/v1/messages",
                       {{"anthropic-dangerous-direct-browser-access", "true"}}),
             "the header `anthropic-dangerous-direct-browser-access` is not sent to the AI provider"},
        // An unsaved address: its /health, and nothing else.
        Case{"TypedOtherPath", get("http://10.0.0.5:8000/connectors/gmail/status?tenant_id=t", true), "GET …/health"},
        Case{"TypedWithHeader", ReachRequest{"http://10.0.0.5:8000/health", "GET", {{"x-api-key", "k"}}, false, true},
             "headers to an address not yet saved"},
        Case{"TypedFile", get("file:///health", true), "the scheme file"},
        // The program's own requests go.
        Case{"Health", get(s + "/health"), nullptr}, Case{"HealthAfterATrailingSlash", get(s + "//health"), nullptr},
        Case{"ConnectorStatus", get(s + "/connectors/google-drive/status" + kTenant), nullptr},
        Case{"AuthUrl", get(s + "/connectors/gmail/auth-url" + kTenant), nullptr},
        Case{"Sync", with_body("POST", s + "/connectors/gmail/sync", kJson), nullptr},
        Case{"Removal", ReachRequest{s + "/connectors/google-drive" + kTenant, "DELETE", {}, false, false}, nullptr},
        Case{"IngestStatus", get(s + "/ingest/status"), nullptr},
        Case{"Ask", with_body("POST", s + "/ask", kJson), nullptr},
        Case{"Briefing", get(s + "/compiler/artifacts/latest" + kTenant), nullptr},
        Case{"HostInCapitals", get("HTTP://127.0.0.1:8000/memory/health"), nullptr},
        Case{"Provider", with_body("POST", "https://api.anthropic.com/v1/messages", kProvider), nullptr},
        Case{"ProviderDefaultPort", with_body("POST", "https://api.anthropic.com:443/v1/messages", kProvider), nullptr},
        Case{"TypedHealth", get("http://10.0.0.5:8000/v2/health", true), nullptr},
        Case{"TypedOnTheSavedOrigin", get("http://127.0.0.1:8000/other/health", true), nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReachRuleDefaults, AnEmptyServiceAddressMeansTheLocalDefault) {
  EXPECT_FALSE(refusal_of(get("http://localhost:8000/health"), ""));
  EXPECT_TRUE(refusal_of(get("http://localhost:8000/health"), "http://127.0.0.1:9000"));
}

// Only the chosen provider is reached, each with its own request and headers.
TEST(ReachRuleProviders, OnlyTheChosenProviderIsReached) {
  const Headers openai{{"Content-Type", "application/json"}, {"Authorization", "Bearer sk-test"}};
  const ProviderChoice anthropic{}, chat{.provider = "openai", .local_address = ""},
      local{.provider = "local", .local_address = "http://127.0.0.1:11434/v1/"},
      local_on_the_service{.provider = "local", .local_address = "http://127.0.0.1:8000/memory/llm"};
  const auto messages = with_body("POST", "https://api.anthropic.com/v1/messages", kProvider);
  const auto completions = with_body("POST", "https://api.openai.com/v1/chat/completions", openai);
  const auto local_completions = with_body("POST", "http://127.0.0.1:11434/v1/chat/completions", kJson);
  struct Row {
    const char* name;
    ReachRequest request;
    ProviderChoice choice;
    const char* refused;
  };
  for (const auto& row : std::vector<Row>{
           {"Anthropic when chosen", messages, anthropic, nullptr},
           {"Anthropic when OpenAI is chosen", messages, chat, "neither"},
           {"OpenAI when chosen", completions, chat, nullptr},
           {"OpenAI when Anthropic is chosen", completions, anthropic, "neither"},
           {"OpenAI with Anthropic's key header",
            with_body("POST", "https://api.openai.com/v1/chat/completions", kProvider), chat, "the header `x-api-key`"},
           {"the local server when chosen", local_completions, local, nullptr},
           {"the local server asked no key", with_body("POST", "http://127.0.0.1:11434/v1/chat/completions", openai),
            local, "the header `Authorization`"},
           {"another path of the local server", with_body("POST", "http://127.0.0.1:11434/api/pull", kJson), local,
            "is not the AI provider's request"},
           {"the local server when OpenAI is chosen", local_completions, chat, "neither"},
           {"a local server beside the service", with_body("POST", s + "/llm/chat/completions", kJson),
            local_on_the_service, nullptr},
           {"the service beside a local server", get(s + "/ingest/status"), local_on_the_service, nullptr},
       }) {
    const auto refusal = refusal_of(row.request, kSaved, row.choice);
    if (row.refused == nullptr) {
      EXPECT_FALSE(refusal) << row.name << ": " << refusal->reason;
    } else {
      ASSERT_TRUE(refusal) << row.name;
      EXPECT_NE(refusal->reason.find(row.refused), std::string::npos) << row.name << ": " << refusal->reason;
    }
  }
}

// A service address is read once, when it is typed, tested or saved
// (read_service_address): Test asks the reading's /health as a typed
// address, a save keeps the reading, and the saved service's requests are
// built from it. Each form gives the same answer at both: sent, or refused
// with its reason.
struct AddressCase {
  const char* name;
  const char* typed;
  const char* reading;  // nullptr: refused at Test and at Save
  const char* reason;   // a part of the refusal's reason
};

class ServiceAddressReading : public testing::TestWithParam<AddressCase> {};

TEST_P(ServiceAddressReading, GivesTheSameAnswerAtTestAndAfterSave) {
  const AddressCase& c = GetParam();
  const auto reading = read_service_address(c.typed);
  if (c.reading == nullptr) {
    ASSERT_FALSE(reading) << reading.value();
    EXPECT_NE(reading.error().find(c.reason), std::string::npos) << reading.error();
    return;
  }
  ASSERT_TRUE(reading) << reading.error();
  EXPECT_EQ(reading.value(), c.reading);
  EXPECT_EQ(read_service_address(reading.value()).value(), reading.value()) << "read once, the same ever after";
  // Empty text is the default address, for the page as for the host.
  const std::string base = reading.value().empty() ? std::string(kDefaultServiceAddress) : reading.value();
  const auto at_test = refusal_of(get(base + "/health", /*typed=*/true), "http://127.0.0.1:1");
  EXPECT_FALSE(at_test) << at_test->reason;
  const auto after_save = refusal_of(get(base + "/health"), reading.value());
  EXPECT_FALSE(after_save) << after_save->reason;
  const auto briefing = refusal_of(get(base + "/compiler/artifacts/latest?tenant_id=t"), reading.value());
  EXPECT_FALSE(briefing) << briefing->reason;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceAddressReading,
    testing::Values(
        AddressCase{"Plain", "http://127.0.0.1:8000", "http://127.0.0.1:8000", nullptr},
        AddressCase{"Empty", "", "", nullptr},
        AddressCase{"SpacesAroundAndTrailingSlashes", "  http://127.0.0.1:8000/memory//  ",
                    "http://127.0.0.1:8000/memory", nullptr},
        AddressCase{"CapitalsInSchemeAndHost", "HTTP://LocalHost:8000", "http://localhost:8000", nullptr},
        AddressCase{"InternationalisedName",
                    "http://b\xc3\xbc"
                    "cher.test:8000",
                    "http://xn--bcher-kva.test:8000", nullptr},
        AddressCase{"InternationalisedNameInCapitals",
                    "http://B\xc3\x9c"
                    "CHER.test:8000",
                    "http://xn--bcher-kva.test:8000", nullptr},
        AddressCase{"Ipv4MappedIpv6", "http://[::ffff:127.0.0.1]:8000", "http://[::ffff:127.0.0.1]:8000", nullptr},
        AddressCase{"Ipv6InHexAndCapitals", "http://[::FFFF:7F00:1]:8000", "http://[::ffff:127.0.0.1]:8000", nullptr},
        AddressCase{"SpaceInThePath", "http://127.0.0.1:8000/my memory", "http://127.0.0.1:8000/my%20memory", nullptr},
        AddressCase{"NonAsciiPath", "http://127.0.0.1:8000/caf\xc3\xa9", "http://127.0.0.1:8000/caf%c3%a9", nullptr},
        AddressCase{"DotSegments", "http://127.0.0.1:8000/a/../memory", "http://127.0.0.1:8000/memory", nullptr},
        AddressCase{"Backslash", "http://127.0.0.1:8000\\memory", nullptr, "a backslash"},
        AddressCase{"UserInfo", "http://me:secret@127.0.0.1:8000", nullptr, "a user name or password"},
        AddressCase{"UserInfoHidingAHost", "http://127.0.0.1:8000@example.com", nullptr, "a user name"},
        AddressCase{"Fragment", "http://127.0.0.1:8000/#top", nullptr, "a fragment"},
        AddressCase{"Query", "http://127.0.0.1:8000/?debug=1", nullptr, "a query"},
        AddressCase{"OtherScheme", "ftp://127.0.0.1:8000", nullptr, "http:// or https://"},
        AddressCase{"NoScheme", "127.0.0.1:8000", nullptr, "http:// or https://"},
        AddressCase{"ControlCharacter", "http://127.0.0.1:8000/\x01", nullptr, "a control character"},
        AddressCase{"InvalidInternationalisedName", "http://\xe2\x98\x83\xe2\x80\x8d.test", nullptr,
                    "not a valid internationalised name"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorix
