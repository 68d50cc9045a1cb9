#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "outside/environment_proxy.h"
#include "platform/linux/gio_proxy_resolver.h"

namespace quorix {
namespace {

bool operator==(const ProxyChoice& a, const ProxyChoice& b) { return a.proxy == b.proxy && a.source == b.source; }

std::string described(const ProxyChoice& choice) {
  return "\"" + choice.proxy + "\" from " + std::to_string(static_cast<int>(choice.source));
}

TEST(ProxyChoice, GiosAnswersAreHandedToLibcurlInItsOwnForm) {
  const struct {
    std::string gio;
    std::optional<std::string> libcurl;
  } cases[] = {
      {"direct://", ""},
      {"http://proxy.corp:3128", "http://proxy.corp:3128"},
      {"http://me:pw@proxy.corp:3128", "http://me:pw@proxy.corp:3128"},
      {"https://proxy.corp:443", "https://proxy.corp:443"},
      {"socks://proxy.corp:1080", "socks5h://proxy.corp:1080"},
      {"socks5://proxy.corp:1080", "socks5h://proxy.corp:1080"},
      {"socks4a://proxy.corp:1080", "socks4a://proxy.corp:1080"},
      {"socks4://proxy.corp:1080", "socks4://proxy.corp:1080"},
      {"ftp://proxy.corp:21", std::nullopt},
      {"nonsense", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(libcurl_proxy_of(c.gio), c.libcurl) << c.gio;
}

TEST(ProxyChoice, TheSourceIsTheDesktopsSettingPacOrTheEnvironment) {
  const ProxyChoice environment{"http://env:1", ProxySource::environment};
  const ProxyChoice nothing{};
  using Answers = std::optional<std::vector<std::string>>;
  const struct {
    const char* what;
    Answers answers;
    DesktopProxyMode mode;
    ProxyChoice environment;
    ProxyChoice expected;
  } cases[] = {
      {"GNOME manual",
       Answers{{"http://corp:3128"}},
       DesktopProxyMode::manual,
       environment,
       {"http://corp:3128", ProxySource::desktop_setting}},
      {"GNOME manual, an ignored host",
       Answers{{"direct://"}},
       DesktopProxyMode::manual,
       environment,
       {"", ProxySource::desktop_setting}},
      {"GNOME's PAC file",
       Answers{{"socks://corp:1080", "direct://"}},
       DesktopProxyMode::automatic,
       nothing,
       {"socks5h://corp:1080", ProxySource::pac}},
      {"GNOME's PAC file says DIRECT",
       Answers{{"direct://"}},
       DesktopProxyMode::automatic,
       environment,
       {"", ProxySource::pac}},
      {"GNOME off: the environment", Answers{{"direct://"}}, DesktopProxyMode::none, environment, environment},
      {"the lookup failed: the environment", std::nullopt, DesktopProxyMode::manual, environment, environment},
      {"nothing usable: the environment", Answers{{"ftp://corp:21"}}, DesktopProxyMode::manual, environment,
       environment},
      {"libproxy repeats the environment", Answers{{"http://env:1"}}, DesktopProxyMode::unknown, environment,
       environment},
      {"libproxy's own setting (KDE)",
       Answers{{"http://kde:8080"}},
       DesktopProxyMode::unknown,
       environment,
       {"http://kde:8080", ProxySource::desktop_setting}},
      {"libproxy direct, nothing set", Answers{{"direct://"}}, DesktopProxyMode::unknown, nothing, nothing},
  };
  for (const auto& c : cases) {
    const ProxyChoice got = desktop_proxy_choice(c.answers, c.mode, c.environment);
    EXPECT_TRUE(got == c.expected) << c.what << ": " << described(got);
  }
}

// GIO's own resolver on GNOME's settings, kept in memory for this process.
TEST(GioProxyResolver, FollowsGnomesProxySettingsAndFallsBackToTheEnvironment) {
  ::setenv("GSETTINGS_BACKEND", "memory", 1);
  ::setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
  ::unsetenv("no_proxy");
  ::unsetenv("NO_PROXY");
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, "org.gnome.system.proxy", TRUE) : nullptr;
  if (!schema) GTEST_SKIP() << "GNOME's proxy schema is not installed (gsettings-desktop-schemas)";
  g_settings_schema_unref(schema);

  GioProxyResolver resolver([](const std::string& url) { return environment_proxy_choice(url); });
  GSettings* proxy = g_settings_new("org.gnome.system.proxy");
  GSettings* http = g_settings_new("org.gnome.system.proxy.http");
  g_settings_set_string(proxy, "mode", "manual");
  g_settings_set_string(http, "host", "127.0.0.1");
  g_settings_set_int(http, "port", 3128);
  const char* ignored[] = {"localhost", "127.0.0.0/8", nullptr};
  g_settings_set_strv(proxy, "ignore-hosts", ignored);
  // GIO's resolver reads its settings again when they tell it of a change.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }

  EXPECT_TRUE(resolver.resolve("http://memory.corp:8000/health") ==
              (ProxyChoice{"http://127.0.0.1:3128", ProxySource::desktop_setting}))
      << described(resolver.resolve("http://memory.corp:8000/health"));
  EXPECT_TRUE(resolver.resolve("http://127.0.0.1:8000/health") == (ProxyChoice{"", ProxySource::desktop_setting}));

  ::setenv("http_proxy", "http://env.corp:8080", 1);
  g_settings_set_string(proxy, "mode", "none");
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_TRUE(resolver.resolve("http://memory.corp:8000/health") ==
              (ProxyChoice{"http://env.corp:8080", ProxySource::environment}));
  ::unsetenv("http_proxy");
  EXPECT_TRUE(resolver.resolve("http://memory.corp:8000/health") == ProxyChoice{});
  g_object_unref(http);
  g_object_unref(proxy);
}

}  // namespace
}  // namespace quorix
