#include "outside/http_client.h"

#include "common/json_limits.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

// A name whose lookup never answers, as when a VPN's resolver is gone: this
// program's getaddrinfo, which libcurl's lookup threads call, holds it until
// the test lets it go (or 10 s pass) and passes every other name on.
namespace stuck_lookup {
constexpr const char* kName = "lookup-never-answers.test";
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables): shared with getaddrinfo below.
std::mutex mutex;
std::condition_variable changed;
bool released = false;  // under mutex
int waiting = 0;        // under mutex
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)
}  // namespace stuck_lookup

extern "C" int getaddrinfo(const char* name, const char* service, const addrinfo* hints, addrinfo** result) {
  if (name && std::strcmp(name, stuck_lookup::kName) == 0) {
    std::unique_lock lock(stuck_lookup::mutex);
    ++stuck_lookup::waiting;
    stuck_lookup::changed.notify_all();
    stuck_lookup::changed.wait_for(lock, std::chrono::seconds(10), [] { return stuck_lookup::released; });
    --stuck_lookup::waiting;
    return EAI_AGAIN;
  }
  using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): dlsym's answer is the function.
  static const auto real = reinterpret_cast<Lookup>(::dlsym(RTLD_NEXT, "getaddrinfo"));
  return real(name, service, hints, result);
}

namespace quorix {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A proxy from the environment would carry loopback requests elsewhere.
class WithoutProxies : public testing::Environment {
 public:
  void SetUp() override {
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy",
                             "NO_PROXY", "SSL_CERT_FILE", "SSL_CERT_DIR"}) {
      ::unsetenv(name);
    }
  }
};
[[maybe_unused]] testing::Environment* const kWithoutProxies = testing::AddGlobalTestEnvironment(new WithoutProxies);

// Sets environment variables (nothing: unset) and puts back what was there.
class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) apply(name, value);
  }

  void set(const std::string& name, const std::optional<std::string>& value) {
    if (!saved_.contains(name)) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    apply(name, value);
  }

 private:
  static void apply(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }
  std::map<std::string, std::optional<std::string>> saved_;
};

// ---------------------------------------------------------------------------
// Loopback services.

// One accepted connection as a service's script sees it. Every wait ends
// early once the service is stopping.
class Connection {
 public:
  Connection(int fd, const std::atomic<bool>& stopping) : fd_(fd), stopping_(stopping) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    if (fd_ >= 0) ::close(fd_);
  }

  // The request's head and its Content-Length body. Reading it all first
  // keeps a later close orderly: unread bytes would turn it into a reset.
  std::string read_request() {
    std::string request;
    std::size_t wanted = std::string::npos;
    while (request.size() < wanted) {
      if (!wait_for(POLLIN)) break;
      std::array<char, 65536> buffer{};
      const ssize_t got = ::recv(fd_, buffer.data(), buffer.size(), 0);
      if (got <= 0) break;
      request.append(buffer.data(), static_cast<std::size_t>(got));
      const std::size_t head_end = request.find("\r\n\r\n");
      if (wanted == std::string::npos && head_end != std::string::npos) {
        wanted = head_end + 4 + content_length(request.substr(0, head_end));
      }
    }
    return request;
  }

  // False once the peer is gone or the service stops.
  bool send(std::string_view bytes) {
    while (!bytes.empty()) {
      if (!wait_for(POLLOUT)) return false;
      const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (sent < 0 && errno == EAGAIN) continue;
      if (sent <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
  }

  void pause(milliseconds time) {
    const auto until = Clock::now() + time;
    while (!stopping_ && Clock::now() < until) std::this_thread::sleep_for(5ms);
  }
  void hold() {
    while (!stopping_) std::this_thread::sleep_for(10ms);
  }

  // True once the peer has closed the connection (all it sent having been
  // read), false when `time` passes first or the service stops.
  bool closed_by_peer(milliseconds time) {
    const auto until = Clock::now() + time;
    while (!stopping_ && Clock::now() < until) {
      pollfd waiting{fd_, POLLIN, 0};
      if (::poll(&waiting, 1, 20) <= 0) continue;
      std::array<char, 4096> buffer{};
      const ssize_t got = ::recv(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT);
      if (got == 0 || (got < 0 && errno != EAGAIN)) return true;
    }
    return false;
  }

  // Ends the connection with a reset instead of an orderly close.
  void reset() {
    const linger abort{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    ::close(fd_);
    fd_ = -1;
  }

 private:
  static std::size_t content_length(const std::string& head) {
    std::string lower = head;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::size_t at = lower.find("\r\ncontent-length:");
    return at == std::string::npos ? 0 : std::stoul(head.substr(at + 17));
  }

  bool wait_for(short events) {
    while (!stopping_) {
      pollfd waiting{fd_, events, 0};
      const int ready = ::poll(&waiting, 1, 20);
      if (ready > 0) return true;
      if (ready < 0) return false;
    }
    return false;
  }

  int fd_;
  const std::atomic<bool>& stopping_;
};

// A TCP listener on a free loopback port that runs `script` for each
// connection on a thread of its own, then closes it.
class RawService {
 public:
  using Script = std::function<void(Connection&)>;

  explicit RawService(Script script) : script_(std::move(script)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 64) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
      throw std::runtime_error("cannot listen on loopback");
    }
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  RawService(const RawService&) = delete;
  RawService& operator=(const RawService&) = delete;
  ~RawService() {
    stopping_ = true;
    thread_.join();
    for (std::thread& script : scripts_) script.join();
    ::close(fd_);
  }

  int port() const { return port_; }
  std::string host_port() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string address() const { return "http://" + host_port(); }
  int connections() const { return connections_; }

 private:
  void serve() {
    while (!stopping_) {
      pollfd waiting{fd_, POLLIN, 0};
      if (::poll(&waiting, 1, 20) <= 0) continue;
      const int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) continue;
      ++connections_;
      scripts_.emplace_back([this, client] {
        Connection connection(client, stopping_);
        script_(connection);
      });
    }
  }

  Script script_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::vector<std::thread> scripts_;
  std::thread thread_;
};

// A port that nothing listens on: bound once, then released.
int closed_port() {
  const RawService gone([](Connection&) {});
  return gone.port();
}

// An httplib server, plain or TLS with a certificate, on a free loopback port.
class HttpService {
 public:
  using Routes = std::function<void(httplib::Server&)>;

  explicit HttpService(const Routes& routes) : HttpService(std::make_unique<httplib::Server>(), "http", routes) {}
  HttpService(const std::filesystem::path& certificate, const std::filesystem::path& key, const Routes& routes)
      : HttpService(std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str()), "https", routes) {}
  HttpService(const HttpService&) = delete;
  HttpService& operator=(const HttpService&) = delete;
  ~HttpService() {
    server_->stop();
    thread_.join();
  }

  std::string host_port() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string address() const { return scheme_ + "://" + host_port(); }

 private:
  HttpService(std::unique_ptr<httplib::Server> server, std::string scheme, const Routes& routes)
      : server_(std::move(server)), scheme_(std::move(scheme)) {
    routes(*server_);
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
  }

  std::unique_ptr<httplib::Server> server_;
  std::string scheme_;
  int port_ = 0;
  std::thread thread_;
};

std::string http_reply(const std::string& status, const std::string& type, const std::string& body,
                       const std::string& more_head = "") {
  return "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n" + more_head + "Connection: close\r\n\r\n" + body;
}

// The memory service's replies by path, sent at once whatever the method.
const std::map<std::string, std::string> kMemoryService = {
    {"/ok", http_reply("200 OK", "application/json", R"({"ok":true})")},
    {"/refuse", http_reply("500 Internal Server Error", "application/json", R"({"detail":"bad tenant"})")},
    {"/unavailable", http_reply("503 Service Unavailable", "text/html", "<h1>Service Unavailable</h1>")},
    {"/text", http_reply("200 OK", "text/plain", "hello")},
    {"/empty", http_reply("200 OK", "application/json", "")},
    {"/latin1", http_reply("200 OK", "application/json", "\"caf\xe9\"")},
    // A connector's status with one field nested 200,000 deep.
    {"/deep", http_reply("200 OK", "application/json",
                         R"({"connected":true,"last_error":)" + std::string(200000, '[') + std::string(200000, ']') +
                             R"(,"slug":"gmail"})")},
    {"/deep-broken",
     http_reply("200 OK", "application/json", std::string(200000, '[') + "nope" + std::string(200000, ']'))},
    {"/moved", http_reply("302 Found", "text/plain", "", "Location: /ok\r\n")},
    {"/away", http_reply("307 Temporary Redirect", "text/plain", "", "Location: http://localhost:1/ok\r\n")},
    {"/to-file", http_reply("301 Moved Permanently", "text/plain", "", "Location: file:///etc/passwd\r\n")},
    {"/loop", http_reply("302 Found", "text/plain", "", "Location: /loop\r\n")},
};

void memory_service(Connection& connection) {
  const std::string request = connection.read_request();
  const std::size_t path = request.find(' ') + 1;
  const auto found = kMemoryService.find(request.substr(path, request.find(' ', path) - path));
  connection.send(found != kMemoryService.end() ? found->second : http_reply("404 Not Found", "text/plain", ""));
}

// Scripts for RawService.
void silence(Connection& connection) {
  connection.read_request();
  connection.hold();
}

RawService::Script answer(std::string reply, milliseconds pause = 0ms, std::string rest = "") {
  return [reply = std::move(reply), pause, rest = std::move(rest)](Connection& connection) {
    connection.read_request();
    connection.send(reply);
    if (rest.empty()) return;
    connection.pause(pause);
    connection.send(rest);
  };
}

const std::string kJsonHead = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: ";

// ---------------------------------------------------------------------------
// Sending.

struct Observed {
  HttpOutcome outcome;
  Clock::duration elapsed;
  bool on_caller_thread = false;
};

std::future<Observed> start(HttpClient& client, HttpRequest request) {
  auto promise = std::make_shared<std::promise<Observed>>();
  auto observed = promise->get_future();
  const auto began = Clock::now();
  const auto caller = std::this_thread::get_id();
  client.send(std::move(request), [promise, began, caller](HttpOutcome outcome) {
    promise->set_value({std::move(outcome), Clock::now() - began, std::this_thread::get_id() == caller});
  });
  return observed;
}

HttpRequest get(std::string url, BodyReading read = BodyReading::on_success,
                std::optional<milliseconds> timeout = 5000ms) {
  return {std::move(url), "GET", {}, std::nullopt, timeout, read};
}

Observed run(HttpClient& client, HttpRequest request) {
  auto observed = start(client, std::move(request));
  if (observed.wait_for(10s) != std::future_status::ready) throw std::runtime_error("no outcome in 10 s");
  return observed.get();
}

long ms(Clock::duration time) { return static_cast<long>(std::chrono::duration_cast<milliseconds>(time).count()); }

std::string describe(const HttpOutcome& outcome) {
  if (const auto* failure = std::get_if<HttpFailure>(&outcome)) {
    return "failure " + failure->reason + ": " + failure->message;
  }
  const auto& reply = std::get<HttpReply>(outcome);
  return "reply " + std::to_string(reply.status) + " " + reply.body.dump();
}

struct Reply {
  long status;
  nlohmann::json body;
};
using Expected = std::variant<Reply, HttpFailure>;

void expect_outcome(const HttpOutcome& outcome, const Expected& expected) {
  if (const auto* reply = std::get_if<Reply>(&expected)) {
    const auto* got = std::get_if<HttpReply>(&outcome);
    ASSERT_NE(got, nullptr) << describe(outcome);
    EXPECT_EQ(got->status, reply->status);
    EXPECT_EQ(got->body, reply->body);
  } else {
    const auto& failure = std::get<HttpFailure>(expected);
    const auto* got = std::get_if<HttpFailure>(&outcome);
    ASSERT_NE(got, nullptr) << describe(outcome);
    EXPECT_EQ(got->reason, failure.reason);
    EXPECT_EQ(got->message, failure.message);
  }
}

// ---------------------------------------------------------------------------
// The outcome table: the read rule and hostile services. Every row is sent
// at once through one client when the suite starts, so the rows that wait
// for a time-out cost that time once together.

// `levels` arrays one inside the other around a null, built without recursion.
nlohmann::json nested_arrays(std::size_t levels) {
  nlohmann::json value = nullptr;
  for (std::size_t i = 0; i < levels; ++i) value = nlohmann::json::array({std::move(value)});
  return value;
}

struct Case {
  std::string name;
  RawService::Script service = nullptr;  // the row's own service; none: the memory service
  std::string url;                       // "{}" stands for the service's host:port
  std::string method = "GET";
  BodyReading read = BodyReading::on_success;
  std::optional<milliseconds> timeout = 5000ms;
  Expected expect;
  milliseconds within = 2000ms;   // the outcome comes before this...
  milliseconds not_before = 0ms;  // ...and not before this
  milliseconds head_at_least = 0ms;
  milliseconds head_under = 10000ms;
  bool untouched = false;  // the row's service sees no connection
};

const std::string kTimedOut = "no answer within 1 s";

const std::vector<Case> kCases = {
    // The read rule, on a success and on a refusal that says why in JSON.
    {.name = "NeverReadsASuccess", .url = "http://{}/ok", .read = BodyReading::never, .expect = Reply{200, nullptr}},
    {.name = "OnSuccessReadsASuccess", .url = "http://{}/ok", .expect = Reply{200, {{"ok", true}}}},
    {.name = "AlwaysReadsASuccess",
     .url = "http://{}/ok",
     .read = BodyReading::always,
     .expect = Reply{200, {{"ok", true}}}},
    {.name = "NeverReadsARefusal",
     .url = "http://{}/refuse",
     .read = BodyReading::never,
     .expect = Reply{500, nullptr}},
    {.name = "OnSuccessSkipsARefusal", .url = "http://{}/refuse", .expect = Reply{500, nullptr}},
    {.name = "AlwaysReadsARefusal",
     .url = "http://{}/refuse",
     .read = BodyReading::always,
     .expect = Reply{500, {{"detail", "bad tenant"}}}},
    {.name = "UnavailableWithAPageSkipped", .url = "http://{}/unavailable", .expect = Reply{503, nullptr}},
    {.name = "UnavailableWithAPageRead",
     .url = "http://{}/unavailable",
     .read = BodyReading::always,
     .expect = HttpFailure{"not-json", "the reply is not JSON"}},
    // An unread error body that never comes must not hold the reply back.
    {.name = "UnreadBodyNeverComes",
     .service = answer("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 100\r\n\r\n", 10s, "x"),
     .url = "http://{}/",
     .expect = Reply{503, nullptr},
     .within = 1000ms},

    // Bodies that had to be read and are not JSON.
    {.name = "TextBody", .url = "http://{}/text", .expect = HttpFailure{"not-json", "the reply is not JSON"}},
    {.name = "EmptyBody", .url = "http://{}/empty", .expect = HttpFailure{"not-json", "the reply is not JSON"}},
    {.name = "InvalidUtf8", .url = "http://{}/latin1", .expect = HttpFailure{"not-json", "the reply is not JSON"}},
    // The top object is the first level: its field's arrays are cut at the 64th.
    {.name = "ADeepFieldIsCutAtTheDepthLimit",
     .url = "http://{}/deep",
     .expect = Reply{200, {{"connected", true}, {"last_error", nested_arrays(kMaxJsonDepth - 1)}, {"slug", "gmail"}}}},
    {.name = "WhatIsCutIsStillRead",
     .url = "http://{}/deep-broken",
     .expect = HttpFailure{"not-json", "the reply is not JSON"}},

    // Hostile services.
    {.name = "Silence",
     .service = silence,
     .url = "http://{}/",
     .timeout = 1000ms,
     .expect = HttpFailure{"timeout", kTimedOut},
     .not_before = 950ms},
    // Each byte comes well within any idle limit; only the total ends it.
    {.name = "BodyDrippedSlowerThanTheTimeOut",
     .service =
         [](Connection& connection) {
           connection.read_request();
           connection.send(kJsonHead + "100\r\n\r\n");
           do {
             connection.pause(100ms);
           } while (connection.send(" "));
         },
     .url = "http://{}/",
     .timeout = 1000ms,
     .expect = HttpFailure{"timeout", kTimedOut},
     .not_before = 950ms},
    {.name = "ResetBeforeTheReply",
     .service =
         [](Connection& connection) {
           connection.read_request();
           connection.reset();
         },
     .url = "http://{}/",
     .expect = HttpFailure{"unreachable", "no reply from 127.0.0.1"}},
    {.name = "ResetMidBody",
     .service =
         [](Connection& connection) {
           connection.read_request();
           connection.send(kJsonHead + "100\r\n\r\n{\"items\":[");
           connection.pause(100ms);
           connection.reset();
         },
     .url = "http://{}/",
     .expect = HttpFailure{"broken-off", "the reply broke off"}},
    {.name = "ClosedMidBody",
     .service = answer(kJsonHead + "100\r\n\r\n{\"items\":["),
     .url = "http://{}/",
     .expect = HttpFailure{"broken-off", "the reply broke off"}},
    {.name = "NothingListening",
     .url = "http://127.0.0.1:{closed}/",
     .expect = HttpFailure{"refused", "connection refused"}},
    {.name = "NotAWebAddress",
     .service = silence,
     .url = "ftp://{}/",
     .expect = HttpFailure{"unreachable", "not an http or https address"},
     .untouched = true},
    {.name = "NoScheme",
     .service = silence,
     .url = "{}/ok",
     .expect = HttpFailure{"unreachable", "not an http or https address"},
     .untouched = true},

    // The head time is the final head's: not an interim head's, not the body's.
    {.name = "InterimHeadFirst",
     .service =
         answer("HTTP/1.1 103 Early Hints\r\nLink: </a.css>; rel=preload\r\n\r\n", 400ms, kJsonHead + "2\r\n\r\n{}"),
     .url = "http://{}/",
     .expect = Reply{200, nlohmann::json::object()},
     .head_at_least = 380ms},
    {.name = "SlowBodyAfterAQuickHead",
     .service = answer(kJsonHead + "2\r\n\r\n", 500ms, "{}"),
     .url = "http://{}/",
     .expect = Reply{200, nlohmann::json::object()},
     .not_before = 480ms,
     .head_under = 300ms},

    // Redirects: followed for GET only, by the client, and only on the first address's origin.
    {.name = "GetFollowsARedirect", .url = "http://{}/moved", .expect = Reply{200, {{"ok", true}}}},
    {.name = "RedirectToAnotherOrigin",
     .url = "http://{}/away",
     .expect = HttpFailure{"redirected", "redirected outside the memory service"}},
    {.name = "RedirectToAFile",
     .url = "http://{}/to-file",
     .expect = HttpFailure{"redirected", "redirected outside the memory service"}},
    {.name = "RedirectLoop",
     .url = "http://{}/loop",
     .expect = HttpFailure{"unreachable", "redirected more than 10 times"}},
    {.name = "PostDoesNotFollow", .url = "http://{}/moved", .method = "POST", .expect = Reply{302, nullptr}},
    {.name = "DeleteDoesNotFollow", .url = "http://{}/moved", .method = "DELETE", .expect = Reply{302, nullptr}},
};

// Failure reports name the row instead of dumping its bytes.
void PrintTo(const Case& row, std::ostream* out) { *out << row.name; }

class HttpClientOutcome : public testing::TestWithParam<Case> {
 public:
  static void SetUpTestSuite() {
    memory_service_ = std::make_unique<RawService>(memory_service);
    client_ = std::make_unique<HttpClient>();
    const std::string closed = std::to_string(closed_port());
    for (const Case& row : kCases) {
      std::string host_port = memory_service_->host_port();
      if (row.service) {
        services_[row.name] = std::make_unique<RawService>(row.service);
        host_port = services_[row.name]->host_port();
      }
      std::string url = row.url;
      const std::pair<std::string, std::string> tokens[] = {{"{closed}", closed}, {"{}", host_port}};
      for (const auto& [token, value] : tokens) {
        if (const auto at = url.find(token); at != std::string::npos) url.replace(at, token.size(), value);
      }
      HttpRequest request{url, row.method, {}, std::nullopt, row.timeout, row.read};
      if (row.method == "POST") request.body = "{}";
      urls_[row.name] = url;
      outcomes_.emplace(row.name, start(*client_, std::move(request)).share());
    }
  }

  static void TearDownTestSuite() {
    client_.reset();
    outcomes_.clear();
    services_.clear();
    memory_service_.reset();
  }

 protected:
  static inline std::unique_ptr<RawService> memory_service_;
  static inline std::unique_ptr<HttpClient> client_;
  static inline std::map<std::string, std::unique_ptr<RawService>> services_;
  static inline std::map<std::string, std::string> urls_;
  static inline std::map<std::string, std::shared_future<Observed>> outcomes_;
};

TEST_P(HttpClientOutcome, IsTheExpectedOne) {
  const Case& row = GetParam();
  SCOPED_TRACE(urls_.at(row.name));
  const auto& pending = outcomes_.at(row.name);
  ASSERT_EQ(pending.wait_for(10s), std::future_status::ready);
  const Observed& observed = pending.get();

  expect_outcome(observed.outcome, row.expect);
  EXPECT_FALSE(observed.on_caller_thread) << "done runs on the client's thread";
  EXPECT_LT(ms(observed.elapsed), row.within.count());
  EXPECT_GE(ms(observed.elapsed), row.not_before.count());
  if (const auto* reply = std::get_if<HttpReply>(&observed.outcome)) {
    EXPECT_GT(reply->head_ms, 0);
    EXPECT_LE(reply->head_ms, static_cast<double>(ms(observed.elapsed) + 1));
    EXPECT_GE(reply->head_ms, static_cast<double>(row.head_at_least.count()));
    EXPECT_LT(reply->head_ms, static_cast<double>(row.head_under.count()));
  }
  if (row.untouched) {
    EXPECT_EQ(services_.at(row.name)->connections(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, HttpClientOutcome, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// ---------------------------------------------------------------------------

// The peak resident size is reset to the present one; false where the
// kernel does not allow it.
bool reset_peak_memory() {
  std::ofstream clear_refs("/proc/self/clear_refs");
  clear_refs << "5";
  clear_refs.flush();
  return clear_refs.good();
}

long memory_kib(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

TEST(HttpClientLimits, AnEndlessBodyStopsAtTheLimitWithoutGrowingMemory) {
  RawService endless([](Connection& connection) {
    connection.read_request();
    connection.send(kJsonHead + "1073741824\r\n\r\n");
    const std::string block(65536, ' ');
    while (connection.send(block)) {
    }
  });
  HttpClient client;
  const bool peak_reset = reset_peak_memory();
  const long before_kib = memory_kib("VmRSS");

  const Observed observed = run(client, get(endless.address(), BodyReading::on_success, 5000ms));
  expect_outcome(observed.outcome, HttpFailure{"too-large", "reply too large"});
  EXPECT_LT(ms(observed.elapsed), 3000);
  if (peak_reset) {
    EXPECT_LT(memory_kib("VmHWM") - before_kib, 32 * 1024) << "the limit is 8 MiB";
  }
}

// A reply whose head, interim heads or trailers never end: the limit is on
// all that a reply sends, not on its body alone.
struct EndlessPart {
  const char* name;
  std::string start;  // sent once
  std::string block;  // then sent again and again

  friend std::ostream& operator<<(std::ostream& out, const EndlessPart& part) { return out << part.name; }
};

std::string times(const std::string& text, int count) {
  std::string repeated;
  for (int i = 0; i < count; ++i) repeated += text;
  return repeated;
}

const EndlessPart kEndlessParts[] = {
    {"HeadFields", "HTTP/1.1 200 OK\r\n", times("X-More: " + std::string(64, 'a') + "\r\n", 512)},
    {"InterimHeads", "", times("HTTP/1.1 103 Early Hints\r\nLink: </a.css>; rel=preload\r\n\r\n", 512)},
    {"Trailers",
     "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n",
     times("X-More: " + std::string(64, 'a') + "\r\n", 512)},
};

class HttpClientEndlessReply : public testing::TestWithParam<EndlessPart> {};

TEST_P(HttpClientEndlessReply, StopsAtTheLimitWithoutGrowingMemory) {
  const EndlessPart& part = GetParam();
  RawService endless([&part](Connection& connection) {
    connection.read_request();
    if (!connection.send(part.start)) return;
    while (connection.send(part.block)) {
    }
  });
  HttpClient client;
  const bool peak_reset = reset_peak_memory();
  const long before_kib = memory_kib("VmRSS");

  const Observed observed = run(client, get(endless.address(), BodyReading::on_success, 5000ms));
  expect_outcome(observed.outcome, HttpFailure{"too-large", "reply too large"});
  EXPECT_LT(ms(observed.elapsed), 3000);
  if (peak_reset) {
    EXPECT_LT(memory_kib("VmHWM") - before_kib, 32 * 1024) << "the limit is 8 MiB";
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, HttpClientEndlessReply, testing::ValuesIn(kEndlessParts),
                         [](const testing::TestParamInfo<EndlessPart>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// What arrives: a loopback service that records each request whole.

class Recorder {
 public:
  Recorder()
      : service_([this](Connection& connection) {
          std::string request = connection.read_request();
          {
            const std::lock_guard lock(mutex_);
            requests_.push_back(std::move(request));
          }
          // A cookie that a client with a cookie engine would send back.
          connection.send(
              "HTTP/1.1 200 OK\r\nSet-Cookie: session=s3cret; Path=/\r\nConnection: close\r\n"
              "Content-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
        }) {}

  std::string address() const { return service_.address(); }
  std::string host_port() const { return service_.host_port(); }
  std::vector<std::string> requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  RawService service_;
};

struct ArrivedRequest {
  std::string request_line;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

ArrivedRequest parse_request(const std::string& text) {
  ArrivedRequest arrived;
  const std::size_t head_end = text.find("\r\n\r\n");
  std::istringstream head(text.substr(0, head_end + 2));  // every line ends in "\r\n"
  std::getline(head, arrived.request_line);
  arrived.request_line.pop_back();
  for (std::string line; std::getline(head, line);) {
    line.pop_back();
    const std::size_t colon = line.find(':');
    const std::size_t value = line.find_first_not_of(' ', colon + 1);
    arrived.headers.emplace_back(line.substr(0, colon), value == std::string::npos ? "" : line.substr(value));
  }
  arrived.body = head_end == std::string::npos ? "" : text.substr(head_end + 4);
  return arrived;
}

bool same_name(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

TEST(HttpClientRequest, ArrivesAsGivenWithNothingAdded) {
  const struct {
    std::string name;
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::string> body;
    std::vector<std::string> added;  // libcurl's own lines besides Host, sorted
  } cases[] = {
      // The first request gets a cookie; none of the later ones sends it back.
      {"GetWithHeadersInOrder",
       "GET",
       "/items?tenant_id=t%201",
       {{"X-Tenant", "a b"}, {"Accept", "application/json"}, {"X-Empty", ""}},
       std::nullopt,
       {}},
      {"PostJson",
       "POST",
       "/memories",
       {{"Content-Type", "application/json"}},
       "{\"text\":\"h\xc3\xa9llo \xe2\x98\x83\"}",
       {"Accept: */*", "Content-Length: 21"}},
      // libcurl would label a bare body as a form.
      {"PostWithoutAType", "POST", "/form", {}, "a=1&b=2", {"Accept: */*", "Content-Length: 7"}},
      // libcurl would ask a body this large to wait for "100 Continue".
      {"PostLargeBody",
       "POST",
       "/bulk",
       {{"Content-Type", "text/plain"}},
       std::string(std::size_t{1536} * 1024, 'x'),
       {"Accept: */*", "Content-Length: 1572864"}},
      {"PostWithoutBody", "POST", "/sync", {}, std::nullopt, {"Accept: */*", "Content-Length: 0"}},
      {"DeleteWithoutBody", "DELETE", "/memories/7", {{"X-Tenant", "t"}}, std::nullopt, {"Accept: */*"}},
      {"DeleteWithBody",
       "DELETE",
       "/memories",
       {{"Content-Type", "application/json"}},
       R"({"ids":[7]})",
       {"Accept: */*", "Content-Length: 11"}},
  };

  Recorder recorder;
  HttpClient client;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = recorder.requests().size();
    const Observed observed =
        run(client, {recorder.address() + c.target, c.method, c.headers, c.body, 5000ms, BodyReading::always});
    expect_outcome(observed.outcome, Reply{200, nlohmann::json::object()});
    const auto requests = recorder.requests();
    ASSERT_EQ(requests.size(), before + 1);
    const ArrivedRequest arrived = parse_request(requests.back());

    EXPECT_EQ(arrived.request_line, c.method + " " + c.target + " HTTP/1.1");
    EXPECT_EQ(arrived.body, c.body.value_or(""));
    std::vector<std::pair<std::string, std::string>> own;
    std::vector<std::string> added;
    for (const auto& header : arrived.headers) {
      const bool is_own = std::any_of(c.headers.begin(), c.headers.end(),
                                      [&](const auto& given) { return same_name(given.first, header.first); });
      if (is_own) {
        own.push_back(header);
      } else if (header.first == "Host") {
        EXPECT_EQ(header.second, recorder.host_port());
      } else {
        added.push_back(header.first + ": " + header.second);
      }
    }
    std::sort(added.begin(), added.end());
    EXPECT_EQ(own, c.headers);
    EXPECT_EQ(added, c.added);
  }
}

// ---------------------------------------------------------------------------

TEST(HttpClientProxy, TheSessionsProxyCarriesRequestsAndNoProxyBypassesIt) {
  Recorder proxy;  // answers for every address itself
  const RawService service(memory_service);
  ScopedEnvironment environment;
  environment.set("http_proxy", proxy.address());
  HttpClient client;

  // A name nothing resolves: only the proxy can answer for it.
  const Observed proxied = run(client, get("http://memory.invalid/health"));
  expect_outcome(proxied.outcome, Reply{200, nlohmann::json::object()});
  const auto requests = proxy.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(parse_request(requests[0]).request_line, "GET http://memory.invalid/health HTTP/1.1");

  environment.set("no_proxy", "127.0.0.1");
  const Observed direct = run(client, get(service.address() + "/ok"));
  expect_outcome(direct.outcome, Reply{200, {{"ok", true}}});
  EXPECT_EQ(proxy.requests().size(), 1u);
}

// The desktop's choice, per request: a resolver answers each address.
class TableResolver final : public ProxyResolver {
 public:
  std::map<std::string, ProxyChoice> by_address;  // others go directly
  std::map<std::string, milliseconds> pauses;     // a slow lookup (a PAC file)
  ProxyChoice resolve(const std::string& url) override {
    {
      const std::lock_guard lock(mutex_);
      asked_.push_back(url);
    }
    if (const auto pause = pauses.find(url); pause != pauses.end()) std::this_thread::sleep_for(pause->second);
    const auto found = by_address.find(url);
    return found == by_address.end() ? ProxyChoice{} : found->second;
  }
  std::vector<std::string> asked() const {
    const std::lock_guard lock(mutex_);
    return asked_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> asked_;
};

TEST(HttpClientProxy, EachRequestGoesWhereTheResolverSaysAndNotWhereTheEnvironmentDoes) {
  Recorder proxy;
  const RawService service(memory_service);
  const RawService elsewhere(silence);  // the environment's proxy: never used
  ScopedEnvironment environment;
  environment.set("http_proxy", elsewhere.address());
  TableResolver resolver;
  const std::string proxied_url = "http://memory.invalid/health";
  resolver.by_address[proxied_url] = {proxy.address(), ProxySource::desktop_setting};
  HttpClient client(&resolver);

  expect_outcome(run(client, get(proxied_url)).outcome, Reply{200, nlohmann::json::object()});
  expect_outcome(run(client, get(service.address() + "/ok")).outcome, Reply{200, {{"ok", true}}});
  const auto requests = proxy.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(parse_request(requests[0]).request_line, "GET " + proxied_url + " HTTP/1.1");
  EXPECT_EQ(resolver.asked(), (std::vector<std::string>{proxied_url, service.address() + "/ok"}));
  EXPECT_EQ(elsewhere.connections(), 0);
}

TEST(HttpClientProxy, ASlowLookupHoldsUpOnlyItsOwnRequestAndCountsAgainstItsTimeOut) {
  const RawService service(memory_service);
  TableResolver resolver;
  const std::string slow_url = "http://memory.invalid/slow";
  resolver.pauses[slow_url] = 2000ms;
  HttpClient client(&resolver);

  auto slow = start(client, get(slow_url, BodyReading::on_success, 1000ms));
  const Observed quick = run(client, get(service.address() + "/ok"));
  expect_outcome(quick.outcome, Reply{200, {{"ok", true}}});
  EXPECT_LT(ms(quick.elapsed), 500);

  ASSERT_EQ(slow.wait_for(1800ms), std::future_status::ready) << "ends at its time-out, not with the lookup";
  const Observed late = slow.get();
  expect_outcome(late.outcome, HttpFailure{"timeout", "no answer within 1 s"});
  EXPECT_GE(ms(late.elapsed), 950);
}

// A proxy that answers every request, CONNECT included, with `status`.
RawService::Script proxy_answering(const std::string& status) {
  return answer("HTTP/1.1 " + status + "\r\nProxy-Authenticate: Basic realm=\"corp\"\r\nContent-Length: 0\r\n\r\n");
}

TEST(HttpClientProxy, TheProxysFailuresAreNamedAsTheProxysAndNeverNameItsPassword) {
  const RawService asks_for_a_password(proxy_answering("407 Proxy Authentication Required"));
  const RawService refuses_connect(proxy_answering("403 Forbidden"));
  const RawService service_asks(answer(http_reply("407 Proxy Authentication Required", "application/json", "{}")));
  const std::string closed = "127.0.0.1:" + std::to_string(closed_port());
  const struct {
    std::string name;
    std::string proxy;  // none: directly
    std::string url;
    Expected expect;
  } cases[] = {
      {"ProxyDown", "http://" + closed, "http://memory.invalid/health",
       HttpFailure{"proxy-unreachable", "the proxy is not answering"}},
      {"ProxyDownWithAPassword", "http://corp%5Cme:s3cret@" + closed, "https://memory.invalid/health",
       HttpFailure{"proxy-unreachable", "the proxy is not answering"}},
      {"ProxyNameNotFound", "http://me:s3cret@proxy.invalid:3128", "http://memory.invalid/health",
       HttpFailure{"proxy-unreachable", "cannot find the proxy proxy.invalid:3128"}},
      {"PlainRequestAnswered407", asks_for_a_password.address(), "http://memory.invalid/health",
       HttpFailure{"proxy-auth", "the proxy asks for a password (407)"}},
      {"ConnectAnswered407", asks_for_a_password.address(), "https://memory.invalid/health",
       HttpFailure{"proxy-auth", "the proxy asks for a password (407)"}},
      {"ConnectRefused", refuses_connect.address(), "https://memory.invalid/health",
       HttpFailure{"proxy-refused", "the proxy refused the connection"}},
      // Without a proxy a 407 is the service's own status.
      {"ServiceItselfAnswers407", "", service_asks.address() + "/health", Reply{407, nullptr}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TableResolver one;
    if (!c.proxy.empty()) one.by_address[c.url] = {c.proxy, ProxySource::desktop_setting};
    HttpClient client(&one);
    const Observed observed = run(client, get(c.url, BodyReading::on_success, 3000ms));
    expect_outcome(observed.outcome, c.expect);
    EXPECT_EQ(describe(observed.outcome).find("s3cret"), std::string::npos);
  }
}

// ---------------------------------------------------------------------------
// TLS: a CA and a certificate for 127.0.0.1 made when the test starts.

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
  void operator()(X509* certificate) const { X509_free(certificate); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Certificate = std::unique_ptr<X509, KeyFree>;

void add_extension(X509* certificate, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (!extension || X509_add_ext(certificate, extension, -1) != 1) throw std::runtime_error("bad extension");
  X509_EXTENSION_free(extension);
}

// A CA when `issuer` is none, else a server certificate for 127.0.0.1.
Certificate make_certificate(EVP_PKEY* key, const char* common_name, X509* issuer, EVP_PKEY* issuer_key) {
  Certificate certificate(X509_new());
  X509* cert = certificate.get();
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), issuer ? 2 : 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24L * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
  X509_set_issuer_name(cert, X509_get_subject_name(issuer ? issuer : cert));
  if (issuer) {
    add_extension(cert, issuer, NID_basic_constraints, "CA:FALSE");
    add_extension(cert, issuer, NID_subject_alt_name, "IP:127.0.0.1");
    add_extension(cert, issuer, NID_ext_key_usage, "serverAuth");
  } else {
    add_extension(cert, cert, NID_basic_constraints, "critical,CA:TRUE");
    add_extension(cert, cert, NID_key_usage, "critical,keyCertSign,cRLSign");
    add_extension(cert, cert, NID_subject_key_identifier, "hash");
  }
  if (X509_sign(cert, issuer_key ? issuer_key : key, EVP_sha256()) == 0) throw std::runtime_error("cannot sign");
  return certificate;
}

template <typename Write>
void write_pem(const std::filesystem::path& file, Write write) {
  FILE* out = std::fopen(file.c_str(), "w");
  if (!out) throw std::runtime_error("cannot write " + file.string());
  const bool written = write(out) == 1;
  std::fclose(out);
  if (!written) throw std::runtime_error("cannot write " + file.string());
}

// ca.pem, server.pem and server.key in a temporary folder, and the CA again
// under its hash name in certs/, the folder form OpenSSL reads.
class TestCertificates {
 public:
  TestCertificates() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorix-tls-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    folder_ = pattern;
    std::filesystem::create_directory(ca_folder());

    const Key ca_key(EVP_EC_gen("P-256"));
    const Key server_key(EVP_EC_gen("P-256"));
    const Certificate ca = make_certificate(ca_key.get(), "Quorix Test CA", nullptr, nullptr);
    const Certificate server = make_certificate(server_key.get(), "127.0.0.1", ca.get(), ca_key.get());

    std::array<char, 16> hash_name{};
    std::snprintf(hash_name.data(), hash_name.size(), "%08lx.0", X509_subject_name_hash(ca.get()));
    for (const auto& file : {ca_file(), ca_folder() / hash_name.data()}) {
      write_pem(file, [&](FILE* out) { return PEM_write_X509(out, ca.get()); });
    }
    write_pem(server_certificate(), [&](FILE* out) { return PEM_write_X509(out, server.get()); });
    write_pem(server_key_file(), [&](FILE* out) {
      return PEM_write_PrivateKey(out, server_key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
  }
  TestCertificates(const TestCertificates&) = delete;
  TestCertificates& operator=(const TestCertificates&) = delete;
  ~TestCertificates() { std::filesystem::remove_all(folder_); }

  std::filesystem::path ca_file() const { return folder_ / "ca.pem"; }
  std::filesystem::path ca_folder() const { return folder_ / "certs"; }
  std::filesystem::path server_certificate() const { return folder_ / "server.pem"; }
  std::filesystem::path server_key_file() const { return folder_ / "server.key"; }

 private:
  std::filesystem::path folder_;
};

TEST(HttpClientTls, TrustsTheCaThatTheEnvironmentNames) {
  const TestCertificates certificates;
  const auto routes = [](httplib::Server& server) {
    server.Get("/ok", [](const auto&, auto& res) { res.set_content(R"({"ok":true})", "application/json"); });
  };
  const HttpService secure(certificates.server_certificate(), certificates.server_key_file(), routes);
  const HttpService plain(routes);
  const struct {
    std::string name;
    std::optional<std::string> ca_file;
    std::optional<std::string> ca_folder;
    std::string url;
    Expected expect;
  } cases[] = {
      {"SslCertFile", certificates.ca_file(), std::nullopt, secure.address() + "/ok", Reply{200, {{"ok", true}}}},
      {"SslCertDir", std::nullopt, certificates.ca_folder(), secure.address() + "/ok", Reply{200, {{"ok", true}}}},
      {"SystemStoreOnly", std::nullopt, std::nullopt, secure.address() + "/ok",
       HttpFailure{"certificate", "certificate not trusted"}},
      {"PlainServiceAskedForTls", certificates.ca_file(), std::nullopt, "https://" + plain.host_port() + "/ok",
       HttpFailure{"unreachable", "secure connection failed"}},
  };
  // One client throughout: the trust store is read at each send.
  HttpClient client;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnvironment environment;
    environment.set("SSL_CERT_FILE", c.ca_file);
    environment.set("SSL_CERT_DIR", c.ca_folder);
    expect_outcome(run(client, get(c.url)).outcome, c.expect);
  }
}

// ---------------------------------------------------------------------------
// Closing, and many transfers at once.

// Counts `done` calls and keeps the outcomes, in any order.
class Outcomes {
 public:
  std::function<void(HttpOutcome)> done() {
    return [this](HttpOutcome outcome) {
      const std::lock_guard lock(mutex_);
      outcomes_.push_back(std::move(outcome));
      changed_.notify_all();
    };
  }
  bool wait_for_count(std::size_t count, milliseconds time) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, time, [&] { return outcomes_.size() >= count; });
  }
  std::vector<HttpOutcome> all() const {
    const std::lock_guard lock(mutex_);
    return outcomes_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<HttpOutcome> outcomes_;
};

bool wait_until(const std::function<bool()>& condition, milliseconds time) {
  const auto until = Clock::now() + time;
  while (!condition()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

TEST(HttpClientClose, EndsATransferInFlightAndEveryLaterSend) {
  const RawService silent(silence);
  Outcomes outcomes;
  {
    HttpClient client;
    client.send(get(silent.address(), BodyReading::on_success, std::nullopt), outcomes.done());
    ASSERT_TRUE(wait_until([&] { return silent.connections() == 1; }, 2s));

    const auto closed_at = Clock::now();
    client.close();
    ASSERT_TRUE(outcomes.wait_for_count(1, 2s));
    EXPECT_LT(Clock::now() - closed_at, 1100ms);

    client.send(get(silent.address()), outcomes.done());
    EXPECT_TRUE(outcomes.wait_for_count(2, 500ms)) << "a send after close ends at once";
  }
  const auto all = outcomes.all();
  ASSERT_EQ(all.size(), 2u) << "done once per send";
  for (const auto& outcome : all) expect_outcome(outcome, HttpFailure{"closing", "the program is closing"});
  EXPECT_EQ(silent.connections(), 1);
}

int open_descriptors() {
  const std::filesystem::directory_iterator entries("/proc/self/fd");
  return static_cast<int>(std::distance(begin(entries), end(entries)));
}

TEST(HttpClientConcurrency, ManyRequestsToASilentServiceWaitTheirTurnAndLeaveDescriptorsToSpare) {
  const RawService silent(silence);
  Outcomes outcomes;
  HttpClient client;
  const int before = open_descriptors();
  constexpr std::size_t kRequests = 1500;
  for (std::size_t i = 0; i < kRequests; ++i) {
    client.send(get(silent.address(), BodyReading::on_success, 1000ms), outcomes.done());
  }
  ASSERT_TRUE(wait_until([&] { return silent.connections() >= 6; }, 2s));
  std::this_thread::sleep_for(200ms);
  // Both ends of each connection are this process's.
  EXPECT_LE(open_descriptors() - before, 40);
  EXPECT_LE(silent.connections(), 6) << "at most six to one host";
  // What a settings save needs still opens.
  const int file = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  EXPECT_GE(file, 0);
  if (file >= 0) ::close(file);

  ASSERT_TRUE(outcomes.wait_for_count(kRequests, 3s)) << "each ends within its own time-out";
  for (const auto& outcome : outcomes.all()) expect_outcome(outcome, HttpFailure{"timeout", "no answer within 1 s"});
}

// Holds lookups of stuck_lookup::kName while it lives.
class StuckLookups {
 public:
  StuckLookups() {
    const std::lock_guard lock(stuck_lookup::mutex);
    stuck_lookup::released = false;
  }
  StuckLookups(const StuckLookups&) = delete;
  StuckLookups& operator=(const StuckLookups&) = delete;
  ~StuckLookups() {
    const std::lock_guard lock(stuck_lookup::mutex);
    stuck_lookup::released = true;
    stuck_lookup::changed.notify_all();
  }
  bool wait_for_waiting(int count, milliseconds time) const {
    std::unique_lock lock(stuck_lookup::mutex);
    return stuck_lookup::changed.wait_for(lock, time, [&] { return stuck_lookup::waiting >= count; });
  }
};

TEST(HttpClientConcurrency, ALookupThatNeverAnswersHoldsUpNoOtherRequestNorClosing) {
  const StuckLookups stuck;
  const RawService quick(memory_service);
  const std::string stuck_address = std::string("http://") + stuck_lookup::kName + ":" + std::to_string(quick.port());
  Outcomes outcomes;
  auto client = std::make_unique<HttpClient>();
  client->send(get(stuck_address + "/ok", BodyReading::on_success, 300ms), outcomes.done());
  client->send(get(stuck_address + "/ok", BodyReading::on_success, std::nullopt), outcomes.done());
  ASSERT_TRUE(stuck.wait_for_waiting(2, 2s));
  ASSERT_TRUE(outcomes.wait_for_count(1, 2s)) << "its own time-out ends a request stuck in its lookup";
  expect_outcome(outcomes.all().front(), HttpFailure{"timeout", "no answer within 0.3 s"});

  const Observed answered = run(*client, get(quick.address() + "/ok", BodyReading::on_success, 2000ms));
  expect_outcome(answered.outcome, Reply{200, {{"ok", true}}});
  EXPECT_LT(ms(answered.elapsed), 500);

  const auto closing = Clock::now();
  client.reset();
  EXPECT_LT(Clock::now() - closing, 2s);
  ASSERT_EQ(outcomes.all().size(), 2u);
  expect_outcome(outcomes.all().back(), HttpFailure{"closing", "the program is closing"});
}

TEST(HttpClientConcurrency, SilentServicesDoNotHoldUpAQuickOne) {
  const RawService silent(silence);
  const RawService quick(memory_service);
  Outcomes silent_outcomes;
  {
    HttpClient client;
    for (int i = 0; i < 6; ++i) {
      client.send(get(silent.address(), BodyReading::on_success, std::nullopt), silent_outcomes.done());
    }
    ASSERT_TRUE(wait_until([&] { return silent.connections() == 6; }, 2s));

    const Observed answered = run(client, get(quick.address() + "/ok"));
    expect_outcome(answered.outcome, Reply{200, {{"ok", true}}});
    EXPECT_LT(ms(answered.elapsed), 500);
    EXPECT_TRUE(silent_outcomes.all().empty());
  }
  // Closing the client ends the six, each once.
  const auto all = silent_outcomes.all();
  ASSERT_EQ(all.size(), 6u);
  for (const auto& outcome : all) expect_outcome(outcome, HttpFailure{"closing", "the program is closing"});
}

// ---------------------------------------------------------------------------
// Streaming: a 2xx reply's body handed over as it arrives.

// The pieces a streamed request was handed, from the client's thread.
class Pieces {
 public:
  std::function<void(std::string_view)> take() {
    return [this](std::string_view piece) {
      const std::lock_guard lock(mutex_);
      text_.append(piece);
      changed_.notify_all();
    };
  }
  std::string text() {
    const std::lock_guard lock(mutex_);
    return text_;
  }
  bool wait_for(std::string_view wanted, milliseconds time) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, time, [&] { return text_ == wanted; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string text_;
};

HttpRequest streamed(std::string url, Pieces& pieces, std::optional<milliseconds> timeout = 5000ms) {
  HttpRequest request = get(std::move(url), BodyReading::on_success, timeout);
  request.on_body = pieces.take();
  return request;
}

const std::string kStreamHead = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nContent-Length: ";

TEST(HttpClientStreaming, HandsOverTheBodyBeforeTheReplyEnds) {
  // The service sends the rest only once the client has been handed the start.
  std::promise<void> first_seen;
  auto seen = first_seen.get_future().share();
  RawService service([seen](Connection& connection) {
    connection.read_request();
    connection.send(kStreamHead + "11\r\nConnection: close\r\n\r\nfirst");
    if (seen.wait_for(5s) != std::future_status::ready) return;
    connection.send(" words");
  });
  HttpClient client;
  Pieces pieces;
  auto outcome = start(client, streamed(service.address(), pieces));
  ASSERT_TRUE(pieces.wait_for("first", 5s)) << pieces.text();
  first_seen.set_value();
  ASSERT_EQ(outcome.wait_for(10s), std::future_status::ready);
  expect_outcome(outcome.get().outcome, Reply{200, nullptr});
  EXPECT_EQ(pieces.text(), "first words");
}

TEST(HttpClientStreaming, StopEndsTheRequestAtOnceAndClosesItsConnection) {
  // Stopped after some of the body, and while the service has said nothing yet.
  for (const std::string before : {kStreamHead + "100\r\n\r\nsome", std::string()}) {
    SCOPED_TRACE(before.empty() ? "before the head" : "mid-body");
    std::atomic<bool> closed = false;
    RawService service([&](Connection& connection) {
      connection.read_request();
      if (!before.empty()) connection.send(before);
      closed = connection.closed_by_peer(8s);
    });
    HttpClient client;
    Pieces pieces;
    auto promise = std::make_shared<std::promise<HttpOutcome>>();
    auto outcome = promise->get_future();
    const std::uint64_t id = client.send(streamed(service.address(), pieces, std::nullopt),
                                         [promise](HttpOutcome got) { promise->set_value(std::move(got)); });
    if (before.empty()) {
      ASSERT_TRUE(wait_until([&] { return service.connections() == 1; }, 5s));
    } else {
      ASSERT_TRUE(pieces.wait_for("some", 5s));
    }
    client.stop(id);
    ASSERT_EQ(outcome.wait_for(5s), std::future_status::ready);
    expect_outcome(outcome.get(), HttpFailure{"stopped", "stopped by the user"});
    EXPECT_TRUE(wait_until([&] { return closed.load(); }, 5s)) << "the service saw its connection close";
    client.stop(id);  // once ended, nothing
  }
}

// What came before the end stays handed over, whatever ended it.
TEST(HttpClientStreaming, AnEndBeforeTheBodysEndKeepsWhatCame) {
  RawService cut([](Connection& connection) {
    connection.read_request();
    connection.send(kStreamHead + "100\r\n\r\npartial");
    connection.pause(100ms);
    connection.reset();
  });
  RawService stalled([](Connection& connection) {
    connection.read_request();
    connection.send(kStreamHead + "100\r\n\r\nstalled");
    connection.hold();
  });
  RawService endless([](Connection& connection) {
    connection.read_request();
    connection.send(kStreamHead + "1073741824\r\n\r\n");
    const std::string block(65536, 'x');
    while (connection.send(block)) {
    }
  });
  HttpClient client;
  Pieces cut_pieces;
  Pieces stalled_pieces;
  Pieces endless_pieces;
  auto cut_outcome = start(client, streamed(cut.address(), cut_pieces));
  auto stalled_outcome = start(client, streamed(stalled.address(), stalled_pieces, 500ms));
  auto endless_outcome = start(client, streamed(endless.address(), endless_pieces));

  for (auto* outcome : {&cut_outcome, &stalled_outcome, &endless_outcome}) {
    ASSERT_EQ(outcome->wait_for(10s), std::future_status::ready);
  }
  expect_outcome(cut_outcome.get().outcome, HttpFailure{"broken-off", "the reply broke off"});
  EXPECT_EQ(cut_pieces.text(), "partial");
  expect_outcome(stalled_outcome.get().outcome, HttpFailure{"timeout", "no answer within 0.5 s"});
  EXPECT_EQ(stalled_pieces.text(), "stalled");
  expect_outcome(endless_outcome.get().outcome, HttpFailure{"too-large", "reply too large"});
  const std::size_t handed = endless_pieces.text().size();
  EXPECT_LE(handed, HttpClient::kMaxReplyBytes);
  EXPECT_GT(handed, HttpClient::kMaxReplyBytes - 64 * 1024) << "all but the head and the last piece";
  EXPECT_EQ(endless_pieces.text().find_first_not_of('x'), std::string::npos);
}

TEST(HttpClientStreaming, AnErrorReplysBodyIsNotHandedOver) {
  RawService refusing(answer(http_reply("401 Unauthorized", "application/json", R"({"error":"bad key"})")));
  HttpClient client;
  Pieces pieces;
  const Observed observed = run(client, streamed(refusing.address(), pieces));
  expect_outcome(observed.outcome, Reply{401, nullptr});
  EXPECT_EQ(pieces.text(), "");
}

}  // namespace
}  // namespace quorix
