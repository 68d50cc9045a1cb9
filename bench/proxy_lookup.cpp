// What the proxy lookup adds to a memory-service request: 200 GET /health to
// a loopback service through the host's HttpClient, without a resolver (the
// environment read at send, the path before the desktop's proxy was asked)
// and with the Linux platform's GioProxyResolver, interleaved in batches of
// 10. Each address is sent directly, so only the lookup differs.
//
// usage: proxy_lookup_bench direct|environment|gnome
//   direct       nothing configured (GIO's libproxy resolver answers)
//   environment  http_proxy set, with no_proxy naming the service
//   gnome        GNOME's resolver on its manual setting (kept in memory),
//                with the service's address in ignore-hosts
#include <gio/gio.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "outside/environment_proxy.h"
#include "outside/http_client.h"
#include "platform/linux/gio_proxy_resolver.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kBatches = 20;
constexpr int kBatchSize = 10;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One batch's time per request, in milliseconds.
double batch_ms(quorix::HttpClient& client, const std::string& url) {
  const auto began = Clock::now();
  for (int i = 0; i < kBatchSize; ++i) {
    std::promise<bool> answered;
    client.send({url, "GET", {}, std::nullopt, std::chrono::milliseconds(5000), quorix::BodyReading::never},
                [&answered](quorix::HttpOutcome outcome) {
                  answered.set_value(std::holds_alternative<quorix::HttpReply>(outcome));
                });
    if (!answered.get_future().get()) {
      std::fprintf(stderr, "proxy_lookup_bench: a request failed\n");
      std::exit(1);
    }
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - began).count() / kBatchSize;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "direct";
  ::unsetenv("http_proxy");
  ::unsetenv("no_proxy");
  ::unsetenv("NO_PROXY");
  if (mode == "environment") {
    ::setenv("http_proxy", "http://proxy.invalid:3128", 1);
    ::setenv("no_proxy", "127.0.0.1", 1);
  } else if (mode == "gnome") {
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    ::setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
  } else if (mode != "direct") {
    std::fprintf(stderr, "usage: proxy_lookup_bench direct|environment|gnome\n");
    return 2;
  }
  if (mode != "gnome") ::setenv("XDG_CURRENT_DESKTOP", "XFCE", 1);

  httplib::Server service;
  service.Get("/health", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"status":"ok"})", "application/json");
  });
  const int port = service.bind_to_any_port("127.0.0.1");
  std::thread serving([&service] { service.listen_after_bind(); });
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/health";

  quorix::GioProxyResolver resolver([](const std::string& url) { return quorix::environment_proxy_choice(url); });
  if (mode == "gnome") {
    GSettings* proxy = g_settings_new("org.gnome.system.proxy");
    GSettings* http = g_settings_new("org.gnome.system.proxy.http");
    g_settings_set_string(http, "host", "proxy.invalid");
    g_settings_set_int(http, "port", 3128);
    const char* ignored[] = {"localhost", "127.0.0.0/8", nullptr};
    g_settings_set_strv(proxy, "ignore-hosts", ignored);
    g_settings_set_string(proxy, "mode", "manual");
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_object_unref(http);
    g_object_unref(proxy);
  }

  std::vector<double> lookups;
  for (int i = 0; i < 200; ++i) {
    const auto began = Clock::now();
    (void)resolver.resolve(url);
    lookups.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
  }
  {
    quorix::HttpClient before(nullptr);
    quorix::HttpClient with(&resolver);
    for (int i = 0; i < kBatchSize; ++i) batch_ms(before, url), batch_ms(with, url);  // connections open
    std::vector<double> without_lookup;
    std::vector<double> with_lookup;
    for (int batch = 0; batch < kBatches; ++batch) {
      without_lookup.push_back(batch_ms(before, url));
      with_lookup.push_back(batch_ms(with, url));
    }
    const double added = median(with_lookup) - median(without_lookup);
    std::printf(
        "  proxy lookup, %-11s: lookup alone median %.3f ms; request %.3f ms with it, %.3f ms without; added median "
        "%.3f ms (target ≤ 1 ms)\n",
        mode.c_str(), median(lookups), median(with_lookup), median(without_lookup), added);
  }
  service.stop();
  serving.join();
  return 0;
}
