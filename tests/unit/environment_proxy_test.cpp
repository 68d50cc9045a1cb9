#include "outside/environment_proxy.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace quorix {
namespace {

bool operator==(const ProxyChoice& a, const ProxyChoice& b) { return a.proxy == b.proxy && a.source == b.source; }

TEST(EnvironmentProxy, ChoosesAsLibcurlReadsTheEnvironment) {
  using Variables = std::map<std::string, std::string>;
  const ProxyChoice none{};
  const auto env = [](const char* proxy) { return ProxyChoice{proxy, ProxySource::environment}; };
  const struct {
    const char* what;
    Variables variables;
    std::string url;
    ProxyChoice expected;
  } cases[] = {
      {"nothing set", {}, "http://memory.example/health", none},
      {"http_proxy for http", {{"http_proxy", "http://p:3128"}}, "http://memory.example/", env("http://p:3128")},
      {"http_proxy is not for https", {{"http_proxy", "http://p:3128"}}, "https://memory.example/", none},
      // A CGI request sets HTTP_PROXY from its Proxy header: never read.
      {"HTTP_PROXY ignored", {{"HTTP_PROXY", "http://p:3128"}}, "http://memory.example/", none},
      {"HTTPS_PROXY for https", {{"HTTPS_PROXY", "http://s:3128"}}, "https://memory.example/", env("http://s:3128")},
      {"https_proxy before HTTPS_PROXY",
       {{"https_proxy", "http://a:1"}, {"HTTPS_PROXY", "http://b:2"}},
       "https://memory.example/",
       env("http://a:1")},
      {"all_proxy for both", {{"ALL_PROXY", "socks5h://s:1080"}}, "https://memory.example/", env("socks5h://s:1080")},
      {"the scheme's own before all_proxy",
       {{"http_proxy", "http://p:1"}, {"all_proxy", "http://a:2"}},
       "http://memory.example/",
       env("http://p:1")},
      {"no_proxy names the host",
       {{"http_proxy", "http://p:1"}, {"no_proxy", "memory.example"}},
       "http://memory.example/",
       env("")},
      {"no_proxy names a parent domain",
       {{"http_proxy", "http://p:1"}, {"NO_PROXY", "other.org, .example"}},
       "http://Memory.Example/",
       env("")},
      {"a suffix that is not a domain",
       {{"http_proxy", "http://p:1"}, {"no_proxy", "ample"}},
       "http://memory.example/",
       env("http://p:1")},
      {"no_proxy star", {{"http_proxy", "http://p:1"}, {"no_proxy", "*"}}, "http://memory.example/", env("")},
      {"no_proxy CIDR", {{"http_proxy", "http://p:1"}, {"no_proxy", "10.0.0.0/8"}}, "http://10.2.3.4:8000/", env("")},
      {"outside the CIDR",
       {{"http_proxy", "http://p:1"}, {"no_proxy", "10.0.0.0/8"}},
       "http://11.2.3.4/",
       env("http://p:1")},
      {"no_proxy IPv6", {{"http_proxy", "http://p:1"}, {"no_proxy", "::1"}}, "http://[::1]:8000/", env("")},
      {"not a web address", {{"http_proxy", "http://p:1"}}, "ftp://memory.example/", none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto lookup = [&](const char* name) -> const char* {
      const auto found = c.variables.find(name);
      return found == c.variables.end() ? nullptr : found->second.c_str();
    };
    const ProxyChoice got = environment_proxy_choice(c.url, lookup);
    EXPECT_TRUE(got == c.expected) << "got \"" << got.proxy << "\" from " << static_cast<int>(got.source);
  }
}

TEST(EnvironmentProxy, ADisplayNameNeverHoldsTheProxysPassword) {
  EXPECT_EQ(proxy_display_name("http://me:s3cret@proxy.corp:3128"), "proxy.corp:3128");
  EXPECT_EQ(proxy_display_name("socks5h://proxy.corp:1080"), "proxy.corp:1080");
  EXPECT_EQ(proxy_display_name("proxy.corp:8080"), "proxy.corp:8080");
}

}  // namespace
}  // namespace quorix
