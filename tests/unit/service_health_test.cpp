#include "commands/service_health.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "commands/service_commands.h"
#include "outside/connection_probe.h"

namespace quorix {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Has no scheme on purpose: HttpService::address adds one, while table rows for the raw services
// choose their own, or none.
std::string loopback(int port) { return "127.0.0.1:" + std::to_string(port); }

// One probe, waited for.
ServiceHealth probe(HttpClient& client, const std::string& api_url) {
  auto answer = std::make_shared<std::promise<ServiceHealth>>();
  auto health = answer->get_future();
  check_service_health(client, api_url, [answer](ServiceHealth reported) { answer->set_value(std::move(reported)); });
  return health.get();
}

// A fake memory service on a free loopback port, stopped when destroyed.
class HttpService {
 public:
  // Routes are registered and the port is bound before the thread starts, so address() is valid as
  // soon as the constructor returns.
  explicit HttpService(const std::function<void(httplib::Server&)>& routes) {
    routes(server_);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~HttpService() {
    // stop() makes listen_after_bind return, which lets the join finish. The join cannot be left
    // out, as destroying a joinable std::thread ends the program.
    server_.stop();
    thread_.join();
  }
  std::string address() const { return "http://" + loopback(port_); }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// A TCP listener that accepts connections and, for a non-empty reply, reads
// the request and writes the reply. It then leaves each connection hanging
// until destroyed, or with hang_up ends its side at once.
class RawService {
 public:
  // The zeroed sin_port asks the kernel for a free port, and getsockname then reads back which one
  // it gave. The thread starts last because serve() needs fd_ to be listening.
  explicit RawService(std::string reply, bool hang_up = false) : reply_(std::move(reply)), hang_up_(hang_up) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 16) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
      throw std::runtime_error("cannot listen on loopback");
    }
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~RawService() {
    // Set the flag, join, then close: serve() uses fd_ and clients_ without a lock, so they may be
    // touched here only once its thread has ended.
    stopping_ = true;
    thread_.join();
    for (int client : clients_) {
      ::close(client);
    }
    ::close(fd_);
  }
  int port() const { return port_; }
  int connections() const { return connections_; }

 private:
  // Handles one connection at a time on the service's own thread. Even with an empty reply the
  // connection is accepted and counted, so a client connects normally and then hears nothing.
  void serve() {
    while (!stopping_) {
      pollfd waiting{fd_, POLLIN, 0};
      // The 20 ms limit lets the loop notice stopping_ even when nobody connects; a blocking
      // accept would leave the destructor stuck in its join.
      if (::poll(&waiting, 1, 20) <= 0) {
        continue;
      }
      const int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) {
        continue;
      }
      ++connections_;
      if (!reply_.empty()) {
        // Reading first keeps the close below a clean end of stream: unread
        // request bytes would turn it into a reset.
        pollfd request{client, POLLIN, 0};
        char buffer[4096];
        // Waits at most 2 s for the request, so a client that connects and sends nothing cannot
        // hold this thread for good.
        if (::poll(&request, 1, 2000) > 0) {
          (void)!::recv(client, buffer, sizeof buffer, 0);
        }
        (void)!::send(client, reply_.data(), reply_.size(), MSG_NOSIGNAL);
        // Ends only the sending side: the client sees end of stream after the reply, while the
        // descriptor stays open until the destructor closes it.
        if (hang_up_) {
          ::shutdown(client, SHUT_WR);
        }
      }
      // Keeping the descriptor is what leaves the connection hanging; closing it here would give
      // the client an end of stream instead of silence.
      clients_.push_back(client);
    }
  }

  std::string reply_;
  bool hang_up_ = false;
  int fd_ = -1;
  int port_ = 0;
  // Atomic, like connections_, because the test thread and the serving thread both use it without
  // a lock.
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::vector<int> clients_;
  std::thread thread_;
};

// A port that nothing listens on: bound once, then released.
int closed_port() {
  // The port is read before gone is destroyed at the end of the function, so the returned number
  // belongs to a listener that has already been closed.
  RawService gone("");
  return gone.port();
}

void json_reply(httplib::Response& res, const std::string& body) { res.set_content(body, "application/json"); }

void memory_service_routes(httplib::Server& server) {
  server.Get("/health", [](const auto&, auto& res) { json_reply(res, R"({"version":"root"})"); });
  server.Get("/api/v1/health", [](const auto&, auto& res) { json_reply(res, R"({"version":"prefixed"})"); });
  // The probe adds no headers of its own, so the client's default Accept
  // is what arrives.
  server.Get("/base/health", [](const httplib::Request& req, httplib::Response& res) {
    if (req.get_header_value("Accept") != "*/*") {
      res.status = 406;
      return;
    }
    json_reply(res, R"({"version":"1.2.3","uptime":12})");
  });
  server.Get("/numeric/health", [](const auto&, auto& res) { json_reply(res, R"({"version":42})"); });
  server.Get("/empty/health", [](const auto&, auto& res) { json_reply(res, ""); });
  server.Get("/text/health", [](const auto&, auto& res) { res.set_content("version 1.2.3", "text/plain"); });
  server.Get("/array/health", [](const auto&, auto& res) { json_reply(res, R"(["1.2.3"])"); });
  server.Get("/no-content/health", [](const auto&, auto& res) { res.status = 204; });
  server.Get("/missing/health", [](const auto&, auto& res) {
    res.status = 404;
    res.set_content("no such route", "text/plain");
  });
  server.Get("/unavailable/health", [](const auto&, auto& res) { res.status = 503; });
  server.Get("/unusual/health", [](const auto&, auto& res) { res.status = 599; });
  server.Get("/not-modified/health", [](const auto&, auto& res) { res.status = 304; });
  server.Get("/no-target/health", [](const auto&, auto& res) { res.status = 302; });
  // Redirects are new requests under the reach rule: only the service's own
  // /health, on its origin, is followed.
  server.Get("/moved/health", [](const auto&, auto& res) { res.set_redirect("/base/health"); });
  server.Get("/elsewhere/health", [](const auto&, auto& res) { res.set_redirect("http://localhost:1/health"); });
  server.Get("/to-file/health", [](const auto&, auto& res) { res.set_redirect("file:///etc/passwd"); });
  // "/ten//health", "/ten///health", …: still the service's /health, one more
  // slash a hop, until ten (or eleven) redirects have been made.
  server.Get(R"(/(ten|eleven)(/+)health)", [](const httplib::Request& req, httplib::Response& res) {
    const std::string name = req.matches[1];
    const std::size_t hops = req.matches[2].length() - 1;
    if (hops == (name == "ten" ? 10U : 11U)) {
      json_reply(res, R"({"version":"end of chain"})");
    } else {
      res.set_redirect("/" + name + std::string(hops + 2, '/') + "health");
    }
  });
}

TEST(ServiceHealthAddress, IsThePathOfTheParsedAddressPlusHealth) {
  const struct {
    std::string api_url;
    std::optional<std::string> probe;
  } cases[] = {
      // A query or fragment is not where the service lives.
      {"http://127.0.0.1:8000/#", "http://127.0.0.1:8000/health"},
      {"http://127.0.0.1:8000/?x=", "http://127.0.0.1:8000/health"},
      {"https://memory.example.com/api/v1/?tenant=a#top", "https://memory.example.com/api/v1/health"},
      {"http://127.0.0.1:8000", "http://127.0.0.1:8000/health"},
      {"http://127.0.0.1:8000///", "http://127.0.0.1:8000/health"},
      {"https://memory.example.com/base/", "https://memory.example.com/base/health"},
      {"ftp://example.com", std::nullopt},
      {"memory.example.com", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(check_health_address(c.api_url), c.probe) << c.api_url;
}

TEST(ServiceHealthProbeStop, AClosingProgramEndsAProbeToASilentServiceSoon) {
  RawService silent("");
  HttpClient client;
  const auto started = Clock::now();
  auto probing = std::async(std::launch::async, [&] { return probe(client, "http://" + loopback(silent.port())); });
  std::this_thread::sleep_for(200ms);
  client.close();
  const ServiceHealth health = probing.get();
  EXPECT_LT(Clock::now() - started, 3s) << "the probe's own time-out is 5 s";
  EXPECT_EQ(health.status, "offline");
}

// ---------------------------------------------------------------------------
// The outcome table. Rows run all at once when the suite starts, so the two
// five-second rows cost five seconds together, and every probe shares the
// process with a dozen others.

enum class Target { memory_service, silent, stalled_body, head_cut_short, untouched, nothing };
// Selects the latency check: measured wants a value no larger than the duration of the call,
// timeout wants exactly 5000 ms, and none wants no value.
enum class Latency { measured, timeout, none };

struct Case {
  // Serves as the key in results_ and as the test's name suffix, so it must be unique and made of
  // letters, digits or underscores.
  std::string name;
  Target target;
  std::string api_url;  // "{}" stands for host:port, or the whole http base
  std::string status;
  Latency latency;
  std::optional<std::string> version;
  std::string message;
  // Concerns the duration of the whole call, not the reported latency. BodyNeverCompletes needs
  // both: a small latency, yet a call that lasts until the time-out.
  bool waits_for_timeout = false;
};

const std::string kRunning = "Quorix services are running";
const std::string kUnreachable = "Cannot reach Quorix services";
const std::string kRedirectedOutside = "Redirected outside the memory service";
const std::string kTimedOut = "Service health check timed out";

const std::vector<Case> kCases = {
    {"StringVersion", Target::memory_service, "{}/base", "online", Latency::measured, "1.2.3", kRunning},
    {"NumericVersion", Target::memory_service, "{}/numeric", "online", Latency::measured, std::nullopt, kRunning},
    {"EmptyBody", Target::memory_service, "{}/empty", "online", Latency::measured, std::nullopt, kRunning},
    {"BodyNotJson", Target::memory_service, "{}/text", "online", Latency::measured, std::nullopt, kRunning},
    {"BodyNotAnObject", Target::memory_service, "{}/array", "online", Latency::measured, std::nullopt, kRunning},
    {"NoContent", Target::memory_service, "{}/no-content", "online", Latency::measured, std::nullopt, kRunning},
    {"NotFound", Target::memory_service, "{}/missing", "degraded", Latency::measured, std::nullopt,
     "Service returned 404 Not Found"},
    {"ServiceUnavailable", Target::memory_service, "{}/unavailable", "degraded", Latency::measured, std::nullopt,
     "Service returned 503 Service Unavailable"},
    // The fake sends its own phrase for 599; the message must not echo it.
    {"UnusualCode", Target::memory_service, "{}/unusual", "degraded", Latency::measured, std::nullopt,
     "Service returned 599 <unknown status code>"},
    {"NotModifiedIsNotFollowed", Target::memory_service, "{}/not-modified", "degraded", Latency::measured, std::nullopt,
     "Service returned 304 Not Modified"},
    {"RedirectWithoutTarget", Target::memory_service, "{}/no-target", "degraded", Latency::measured, std::nullopt,
     "Service returned 302 Found"},
    {"RedirectToAnotherPath", Target::memory_service, "{}/moved", "offline", Latency::none, std::nullopt,
     kRedirectedOutside},
    {"RedirectToAnotherOrigin", Target::memory_service, "{}/elsewhere", "offline", Latency::none, std::nullopt,
     kRedirectedOutside},
    {"RedirectToAFile", Target::memory_service, "{}/to-file", "offline", Latency::none, std::nullopt,
     kRedirectedOutside},
    {"TenRedirects", Target::memory_service, "{}/ten", "online", Latency::measured, "end of chain", kRunning},
    {"ElevenRedirects", Target::memory_service, "{}/eleven", "offline", Latency::none, std::nullopt, kUnreachable},
    {"OneTrailingSlash", Target::memory_service, "{}/", "online", Latency::measured, "root", kRunning},
    {"SeveralTrailingSlashes", Target::memory_service, "{}///", "online", Latency::measured, "root", kRunning},
    {"PathPrefixWithSlashes", Target::memory_service, "{}/api/v1//", "online", Latency::measured, "prefixed", kRunning},
    {"NeverAnswers", Target::silent, "http://{}", "degraded", Latency::timeout, std::nullopt, kTimedOut, true},
    // Latency stops at the head, so it stays small although the body never
    // completes; the service still counts as running.
    {"BodyNeverCompletes", Target::stalled_body, "http://{}", "online", Latency::measured, std::nullopt, kRunning,
     true},
    // The service closes before the blank line that ends its head.
    {"HeadCutShortByClose", Target::head_cut_short, "http://{}", "degraded", Latency::measured, std::nullopt,
     "Service returned 503 Service Unavailable"},
    {"NothingListening", Target::nothing, "http://{}", "offline", Latency::none, std::nullopt, kUnreachable},
    // The untouched listener proves that these never reach the network.
    {"EmptyAddress", Target::untouched, "", "offline", Latency::none, std::nullopt, kUnreachable},
    {"NoScheme", Target::untouched, "{}", "offline", Latency::none, std::nullopt, kUnreachable},
    {"FtpScheme", Target::untouched, "ftp://{}", "offline", Latency::none, std::nullopt, kUnreachable},
};

// Failure reports name the row instead of dumping its bytes.
void PrintTo(const Case& row, std::ostream* out) { *out << row.name; }

// elapsed covers the whole call as seen from outside, which makes it an upper limit for the
// latency that the probe reports.
struct Observed {
  ServiceHealth health;
  Clock::duration elapsed;
};

class ServiceHealthProbe : public testing::TestWithParam<Case> {
 public:
  static void SetUpTestSuite() {
    // A proxy from the environment would turn loopback probes into
    // traffic to somewhere else.
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
      ::unsetenv(name);
    }
    memory_service_ = std::make_unique<HttpService>(memory_service_routes);
    silent_ = std::make_unique<RawService>("");
    stalled_body_ = std::make_unique<RawService>(
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 64\r\n\r\n{\"version\":");
    head_cut_short_ = std::make_unique<RawService>("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n", true);
    untouched_ = std::make_unique<RawService>("");
    nothing_port_ = closed_port();
    client_ = std::make_unique<HttpClient>();
    for (const Case& row : kCases) {
      const std::string api_url = address_for(row);
      results_.emplace(row.name, std::async(std::launch::async, [api_url] {
                                   const auto start = Clock::now();
                                   ServiceHealth health = probe(*client_, api_url);
                                   return Observed{std::move(health), Clock::now() - start};
                                 }).share());
    }
  }

  static void TearDownTestSuite() {
    for (auto& [name, result] : results_) {
      result.wait();
    }
    results_.clear();
    client_.reset();
    memory_service_.reset();
    silent_.reset();
    stalled_body_.reset();
    head_cut_short_.reset();
    untouched_.reset();
  }

 protected:
  static std::string address_for(const Case& row) {
    std::string base;
    switch (row.target) {
      case Target::memory_service: base = memory_service_->address(); break;
      case Target::silent: base = loopback(silent_->port()); break;
      case Target::stalled_body: base = loopback(stalled_body_->port()); break;
      case Target::head_cut_short: base = loopback(head_cut_short_->port()); break;
      case Target::untouched: base = loopback(untouched_->port()); break;
      case Target::nothing: base = loopback(nothing_port_); break;
    }
    std::string url = row.api_url;
    if (const auto at = url.find("{}"); at != std::string::npos) {
      url.replace(at, 2, base);
    }
    return url;
  }

  static inline std::unique_ptr<HttpClient> client_;
  // Static because googletest builds a new fixture object for each row, while the services and
  // results must last for the whole suite.
  static inline std::unique_ptr<HttpService> memory_service_;
  static inline std::unique_ptr<RawService> silent_;
  static inline std::unique_ptr<RawService> stalled_body_;
  static inline std::unique_ptr<RawService> head_cut_short_;
  static inline std::unique_ptr<RawService> untouched_;
  static inline int nothing_port_ = 0;
  static inline std::map<std::string, std::shared_future<Observed>> results_;
};

TEST_P(ServiceHealthProbe, ReportsTheOutcome) {
  const Case& row = GetParam();
  SCOPED_TRACE(address_for(row));
  // Blocks until this row's probe is done. The reference points into the state held by results_,
  // so it stays valid until teardown clears the map.
  const Observed& observed = results_.at(row.name).get();
  const ServiceHealth& health = observed.health;

  EXPECT_EQ(health.status, row.status);
  EXPECT_EQ(health.version, row.version);
  EXPECT_EQ(health.message, row.message);

  const auto elapsed_ms = std::chrono::duration_cast<std::chrono::milliseconds>(observed.elapsed).count();
  switch (row.latency) {
    case Latency::measured:
      ASSERT_TRUE(health.latency_ms.has_value());
      EXPECT_LE(*health.latency_ms, static_cast<std::uint64_t>(elapsed_ms));
      // Stays below the 5 s time-out, so a latency that wrongly included the wait for an
      // unfinished body would fail.
      EXPECT_LT(*health.latency_ms, 4500u);
      break;
    case Latency::timeout: EXPECT_EQ(health.latency_ms, std::optional<std::uint64_t>(5000)); break;
    case Latency::none: EXPECT_EQ(health.latency_ms, std::nullopt); break;
  }
  // The lower limit shows that the probe really waited for its time-out of 5 s; the upper one
  // leaves 3 s of slack for a busy machine.
  if (row.waits_for_timeout) {
    EXPECT_GE(elapsed_ms, 4500);
    EXPECT_LE(elapsed_ms, 8000);
  }
  if (row.target == Target::untouched) {
    // The rows with this target share one listener and are probed together, so a connection made
    // by one of them can fail the others too.
    EXPECT_EQ(untouched_->connections(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ServiceHealthProbe, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// ---------------------------------------------------------------------------

// The probe asks the platform's resolver, like every other outside request.
TEST(ServiceHealthProxy, GoesThroughTheProxyTheResolverChooses) {
  class OneProxy final : public ProxyResolver {
   public:
    explicit OneProxy(std::string proxy) : proxy_(std::move(proxy)) {}
    ProxyChoice resolve(const std::string&) override { return {proxy_, ProxySource::desktop_setting}; }

   private:
    std::string proxy_;
  };
  std::mutex mutex;
  std::vector<std::string> carried;
  HttpService proxy([&](httplib::Server& server) {
    server.Get(".*", [&](const httplib::Request& request, httplib::Response& res) {
      const std::lock_guard lock(mutex);
      carried.push_back(request.target);
      json_reply(res, R"({"version":"through the proxy"})");
    });
  });
  OneProxy resolver(proxy.address());

  // A name nothing resolves: only the proxy can answer for it.
  HttpClient client(&resolver);
  const ServiceHealth health = probe(client, "http://memory.invalid");
  EXPECT_EQ(health.status, "online");
  EXPECT_EQ(health.version, "through the proxy");
  const std::lock_guard lock(mutex);
  EXPECT_EQ(carried, std::vector<std::string>{"http://memory.invalid/health"});
}

// A probe stuck on a slow service must not hold up another one.
TEST(ServiceHealthConcurrency, ASlowProbeDoesNotBlockAnother) {
  std::mutex mutex;
  std::condition_variable changed;
  bool entered = false;
  bool released = false;

  HttpService service([&](httplib::Server& server) {
    server.Get("/slow/health", [&](const auto&, auto& res) {
      std::unique_lock lock(mutex);
      entered = true;
      changed.notify_all();
      changed.wait_for(lock, 10s, [&] { return released; });
      json_reply(res, R"({"version":"slow"})");
    });
    server.Get("/quick/health", [](const auto&, auto& res) { json_reply(res, R"({"version":"quick"})"); });
  });

  HttpClient client;
  auto slow = std::async(std::launch::async, [&] { return probe(client, service.address() + "/slow"); });
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return entered; }));
  }

  const ServiceHealth quick = probe(client, service.address() + "/quick");
  EXPECT_EQ(quick.version, "quick");
  EXPECT_EQ(slow.wait_for(0s), std::future_status::timeout);

  {
    std::lock_guard lock(mutex);
    released = true;
  }
  changed.notify_all();
  EXPECT_EQ(slow.get().version, "slow");
}

// ---------------------------------------------------------------------------

struct JsonCase {
  ServiceHealth health;
  std::string json;
};

// Compares the dumped text rather than parsed values, since only the text shows key order.
// ordered_json keeps the order of insertion, whereas plain nlohmann::json would sort the keys.
TEST(ServiceHealthJson, CarriesEveryKeyInOrderWithNullForAbsentValues) {
  const std::vector<JsonCase> cases = {
      {{"online", 12, "1.2.3", "Quorix services are running"},
       R"({"status":"online","latency_ms":12,"version":"1.2.3","message":"Quorix services are running"})"},
      {{"offline", std::nullopt, std::nullopt, "Cannot reach Quorix services"},
       R"({"status":"offline","latency_ms":null,"version":null,"message":"Cannot reach Quorix services"})"},
  };
  for (const JsonCase& c : cases) {
    EXPECT_EQ(nlohmann::ordered_json(c.health).dump(), c.json);
  }
}

// The command: its one argument, and the record it answers with on the event loop.
TEST(ServiceHealthCommand, AnswersWithTheHealthRecordOnTheEventLoop) {
  class NoOpener final : public Opener {
   public:
    Status open(const std::string&) override { return Error{"not opened"}; }
  };
  HttpService service(memory_service_routes);
  HttpClient client;
  NoOpener opener;
  std::mutex mutex;
  std::vector<std::function<void()>> posted;
  CommandRegistry registry;
  add_service_commands(registry, opener, client, [&](std::function<void()> task) {
    const std::lock_guard lock(mutex);
    posted.push_back(std::move(task));
  });
  const Command* command = registry.find("check_service_health");
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->runs_on, RunsOn::event_loop);

  std::vector<CommandResult> answers;
  command->run(nlohmann::json::object(), [&](CommandResult result) { answers.push_back(std::move(result)); });
  ASSERT_EQ(answers.size(), 1U);
  ASSERT_FALSE(answers[0]);
  EXPECT_EQ(answers[0].error(),
            "invalid args `apiUrl` for command `check_service_health`: command check_service_health missing required "
            "key apiUrl");

  command->run({{"apiUrl", service.address() + "/base"}},
               [&](CommandResult result) { answers.push_back(std::move(result)); });
  const auto deadline = Clock::now() + 10s;
  while (Clock::now() < deadline) {
    {
      const std::lock_guard lock(mutex);
      if (!posted.empty()) break;
    }
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(answers.size(), 1U) << "the answer waits for the event loop";
  for (auto& task : posted) task();
  ASSERT_EQ(answers.size(), 2U);
  ASSERT_TRUE(answers[1]);
  auto record = answers[1].value();
  EXPECT_EQ(record["status"], "online");
  EXPECT_EQ(record["version"], "1.2.3");
  EXPECT_EQ(record["message"], kRunning);
}

}  // namespace
}  // namespace quorix
