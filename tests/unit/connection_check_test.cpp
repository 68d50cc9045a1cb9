// The connection check against loopback services: TLS services with
// certificates made when the test starts (trusted, from an unknown CA,
// expired, for another name, self-signed), a closed port, a name that does
// not exist, a proxy that is down and one that asks for a password.

#include "commands/connection_check.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "config/stored_config.h"
#include "fake_files.h"
#include "outside/connection_probe.h"
#include "outside/curl_support.h"
#include "outside/environment_proxy.h"

namespace quorix {
namespace {

using namespace std::chrono_literals;

// A proxy or a trust store from the environment would change every answer.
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

// ---------------------------------------------------------------------------
// Throw-away certificates.

struct SslFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
  void operator()(X509* certificate) const { X509_free(certificate); }
};
using Key = std::unique_ptr<EVP_PKEY, SslFree>;
using Certificate = std::unique_ptr<X509, SslFree>;

void add_extension(X509* certificate, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (!extension || X509_add_ext(certificate, extension, -1) != 1) throw std::runtime_error("bad extension");
  X509_EXTENSION_free(extension);
}

struct Issuer {
  X509* certificate;
  EVP_PKEY* key;
};

// A CA when `issuer` is none and `names` empty; else a server certificate
// for `names` (a subjectAltName list), signed by `issuer` or by itself.
Certificate make_certificate(EVP_PKEY* key, const char* common_name, std::optional<Issuer> issuer,
                             const std::string& names = "", long valid_from_hours = -1, long valid_for_hours = 24) {
  Certificate certificate(X509_new());
  X509* cert = certificate.get();
  X509_set_version(cert, 2);
  static long serial = 1;
  ASN1_INTEGER_set(X509_get_serialNumber(cert), ++serial);
  X509_gmtime_adj(X509_getm_notBefore(cert), valid_from_hours * 3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), (valid_from_hours + valid_for_hours) * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
  X509* signer = issuer ? issuer->certificate : cert;
  X509_set_issuer_name(cert, X509_get_subject_name(signer));
  if (names.empty()) {
    add_extension(cert, cert, NID_basic_constraints, "critical,CA:TRUE");
    add_extension(cert, cert, NID_key_usage, "critical,keyCertSign,cRLSign");
    add_extension(cert, cert, NID_subject_key_identifier, "hash");
  } else {
    add_extension(cert, signer, NID_basic_constraints, "CA:FALSE");
    add_extension(cert, signer, NID_subject_alt_name, names.c_str());
    add_extension(cert, signer, NID_ext_key_usage, "serverAuth");
  }
  if (X509_sign(cert, issuer ? issuer->key : key, EVP_sha256()) == 0) throw std::runtime_error("cannot sign");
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

// The trusted CA (ca.pem) and one server certificate and key per kind.
class TestCertificates {
 public:
  TestCertificates() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorix-check-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    folder_ = pattern;
    const Key ca_key(EVP_EC_gen("P-256"));
    const Key other_ca_key(EVP_EC_gen("P-256"));
    const Key server_key(EVP_EC_gen("P-256"));
    const Certificate ca = make_certificate(ca_key.get(), "Quorix Check CA", std::nullopt);
    const Certificate other_ca = make_certificate(other_ca_key.get(), "Somebody Else's CA", std::nullopt);
    write_pem(ca_file(), [&](FILE* out) { return PEM_write_X509(out, ca.get()); });
    write_pem(folder_ / "server.key", [&](FILE* out) {
      return PEM_write_PrivateKey(out, server_key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    const Issuer trusted{ca.get(), ca_key.get()};
    const std::map<std::string, Certificate> servers = [&] {
      std::map<std::string, Certificate> made;
      made["good"] = make_certificate(server_key.get(), "127.0.0.1", trusted, "IP:127.0.0.1");
      made["unknown-ca"] =
          make_certificate(server_key.get(), "127.0.0.1", Issuer{other_ca.get(), other_ca_key.get()}, "IP:127.0.0.1");
      made["expired"] = make_certificate(server_key.get(), "127.0.0.1", trusted, "IP:127.0.0.1", -48, 24);
      made["other-name"] = make_certificate(server_key.get(), "elsewhere.test", trusted, "DNS:elsewhere.test");
      made["self-signed"] = make_certificate(server_key.get(), "127.0.0.1", std::nullopt, "IP:127.0.0.1");
      return made;
    }();
    for (const auto& server : servers) {
      X509* certificate = server.second.get();
      write_pem(server_certificate(server.first), [&](FILE* out) { return PEM_write_X509(out, certificate); });
    }
  }
  TestCertificates(const TestCertificates&) = delete;
  TestCertificates& operator=(const TestCertificates&) = delete;
  ~TestCertificates() { std::filesystem::remove_all(folder_); }

  std::filesystem::path ca_file() const { return folder_ / "ca.pem"; }
  std::filesystem::path server_certificate(const std::string& kind) const { return folder_ / (kind + ".pem"); }
  std::filesystem::path server_key() const { return folder_ / "server.key"; }

 private:
  std::filesystem::path folder_;
};

// A memory service on a free loopback port, over TLS with the named
// certificate or, with none, plain.
class HealthService {
 public:
  explicit HealthService(const TestCertificates* certificates = nullptr, const std::string& kind = "") {
    if (certificates) {
      server_ = std::make_unique<httplib::SSLServer>(certificates->server_certificate(kind).c_str(),
                                                     certificates->server_key().c_str());
    } else {
      server_ = std::make_unique<httplib::Server>();
    }
    scheme_ = certificates ? "https" : "http";
    server_->Get("/health", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(R"({"status":"ok","version":"1.4.2"})", "application/json");
    });
    server_->set_keep_alive_max_count(1);
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
  }
  HealthService(const HealthService&) = delete;
  HealthService& operator=(const HealthService&) = delete;
  ~HealthService() {
    server_->stop();
    thread_.join();
  }
  int port() const { return port_; }
  std::string address() const { return scheme_ + "://127.0.0.1:" + std::to_string(port_); }

 private:
  std::unique_ptr<httplib::Server> server_;
  std::string scheme_;
  int port_ = 0;
  std::thread thread_;
};

// A port that nothing listens on: bound once, then released.
int closed_port() {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof(address);
  if (socket < 0 || ::bind(socket, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::runtime_error("cannot bind a loopback port");
  }
  ::close(socket);
  return ntohs(address.sin_port);
}

// A proxy on a free loopback port that answers every request, a tunnel's
// CONNECT included, with one fixed reply, then closes.
class FixedProxy {
 public:
  explicit FixedProxy(std::string reply) : reply_(std::move(reply)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      throw std::runtime_error("cannot listen on loopback");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  FixedProxy(const FixedProxy&) = delete;
  FixedProxy& operator=(const FixedProxy&) = delete;
  ~FixedProxy() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  void serve() {
    while (!stopping_) {
      pollfd wait{listener_, POLLIN, 0};
      if (::poll(&wait, 1, 100) <= 0) continue;
      const int connection = ::accept(listener_, nullptr, nullptr);
      if (connection < 0) continue;
      std::string request;
      std::array<char, 4096> buffer{};
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t got = ::recv(connection, buffer.data(), buffer.size(), 0);
        if (got <= 0) break;
        request.append(buffer.data(), static_cast<std::size_t>(got));
      }
      ::send(connection, reply_.data(), reply_.size(), MSG_NOSIGNAL);
      ::close(connection);
    }
  }

  std::string reply_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_ = false;
  std::thread thread_;
};

// "✓✓✓✗··": one mark per step, · for not reached.
std::string marks(const std::vector<CheckStep>& steps) {
  std::string text;
  for (const auto& step : steps) text += !step.ok ? "·" : *step.ok ? "✓" : "✗";
  return text;
}

std::string names(const std::vector<CheckStep>& steps) {
  std::string text;
  for (const auto& step : steps) text += (text.empty() ? "" : " | ") + step.name;
  return text;
}

const CheckStep* step_named(const std::vector<CheckStep>& steps, const std::string& name) {
  for (const auto& step : steps) {
    if (step.name == name) return &step;
  }
  return nullptr;
}

std::string all_details(const std::vector<CheckStep>& steps) {
  std::string text;
  for (const auto& step : steps) text += step.name + ": " + step.detail + "\n";
  return text;
}

// The trust store the HTTP client and the check read, for one test.
class ScopedTrust {
 public:
  explicit ScopedTrust(const std::filesystem::path& ca_file) { ::setenv("SSL_CERT_FILE", ca_file.c_str(), 1); }
  ScopedTrust(const ScopedTrust&) = delete;
  ScopedTrust& operator=(const ScopedTrust&) = delete;
  ~ScopedTrust() { ::unsetenv("SSL_CERT_FILE"); }
};

EnvironmentProxyResolver no_proxies() {
  return EnvironmentProxyResolver([](const char*) -> const char* { return nullptr; });
}

// ---------------------------------------------------------------------------

TEST(ConnectionCheck, NamesTheStepThatFails) {
  const TestCertificates certificates;
  const HealthService good(&certificates, "good");
  const HealthService unknown_ca(&certificates, "unknown-ca");
  const HealthService expired(&certificates, "expired");
  const HealthService other_name(&certificates, "other-name");
  const HealthService self_signed(&certificates, "self-signed");
  const HealthService plain;
  const FixedProxy asks_password(
      "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"corp\"\r\n"
      "Content-Length: 0\r\n\r\n");
  const std::string closed = std::to_string(closed_port());
  const std::string all_https = "Address | Proxy | Name lookup | Connection | TLS | GET /health";
  const std::string all_http = "Address | Proxy | Name lookup | Connection | GET /health";

  const struct {
    std::string name;
    std::string address;
    std::map<std::string, std::string> environment;  // what the proxy stand-in reads
    std::string steps;
    std::string marks;
    std::string failing;  // the step that fails, or the last one
    std::string says;     // in that step's detail
  } cases[] = {
      {"TrustedCa", good.address(), {}, all_https, "✓✓✓✓✓✓", "GET /health", "HTTP 200"},
      {"UnknownCa", unknown_ca.address(), {}, all_https, "✓✓✓✓✗·", "TLS", "unknown issuer"},
      {"Expired", expired.address(), {}, all_https, "✓✓✓✓✗·", "TLS", "expired"},
      {"WrongHostName", other_name.address(), {}, all_https, "✓✓✓✓✗·", "TLS", "wrong host name"},
      {"SelfSigned", self_signed.address(), {}, all_https, "✓✓✓✓✗·", "TLS", "self-signed"},
      {"PlainServiceAskedForTls",
       "https://127.0.0.1:" + std::to_string(plain.port()),
       {},
       all_https,
       "✓✓✓✓✗·",
       "TLS",
       "secure handshake failed"},
      {"RefusedPort", "http://127.0.0.1:" + closed, {}, all_http, "✓✓✓✗·", "Connection", "refused the connection"},
      {"UnknownName", "http://memory.invalid:" + closed, {}, all_http, "✓✓✗··", "Name lookup", "memory.invalid"},
      {"ProxyDown",
       good.address(),
       {{"https_proxy", "http://someone:hunter2@127.0.0.1:" + closed}},
       all_https,
       "✓✓✓✗··",
       "Connection",
       "the proxy refused the connection"},
      {"ProxyAsksForAPassword",
       good.address(),
       {{"https_proxy", asks_password.address()}},
       all_https,
       "✓✓✓✗··",
       "Connection",
       "the proxy asks for a password (407)"},
      {"DirectByNoProxy",
       "http://127.0.0.1:" + std::to_string(plain.port()),
       {{"http_proxy", "http://127.0.0.1:" + closed}, {"no_proxy", "127.0.0.1"}},
       all_http,
       "✓✓✓✓✓",
       "Proxy",
       "none: a direct connection (as the environment"},
      {"NotAnAddress", "localhost:8000", {}, all_https, "✗·····", "Address", "not an http or https address"},
  };
  ScopedTrust trust(certificates.ca_file());
  HttpClient client;
  const std::atomic<bool> stop = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EnvironmentProxyResolver proxies([&c](const char* name) -> const char* {
      const auto found = c.environment.find(name);
      return found == c.environment.end() ? nullptr : found->second.c_str();
    });
    const auto steps = check_connection(c.address, std::nullopt, proxies, client, stop, {.lookup = 3s});
    EXPECT_EQ(names(steps), c.steps);
    EXPECT_EQ(marks(steps), c.marks) << all_details(steps);
    const CheckStep* failing = step_named(steps, c.failing);
    ASSERT_NE(failing, nullptr);
    EXPECT_NE(failing->detail.find(c.says), std::string::npos) << failing->detail;
    // The proxy's password never shows.
    EXPECT_EQ(all_details(steps).find("hunter2"), std::string::npos) << all_details(steps);
  }
}

TEST(ConnectionCheck, SaysWhatItFound) {
  const TestCertificates certificates;
  const HealthService good(&certificates, "good");
  const HealthService unknown_ca(&certificates, "unknown-ca");
  ScopedTrust trust(certificates.ca_file());
  HttpClient client;
  EnvironmentProxyResolver proxies = no_proxies();
  const std::atomic<bool> stop = false;

  const auto steps = check_connection(good.address() + "/", std::nullopt, proxies, client, stop);
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_EQ(steps[0].detail, good.address() + " (asks GET " + good.address() + "/health)");
  EXPECT_EQ(steps[1].detail, "none: a direct connection (nothing configured)");
  EXPECT_EQ(steps[2].detail, "127.0.0.1 is an address: nothing to look up");
  EXPECT_EQ(steps[3].detail.rfind("connected to 127.0.0.1 port " + std::to_string(good.port()) + " in ", 0), 0u);
  for (const char* part : {"TLSv1.", "subject CN = 127.0.0.1", "issuer CN = Quorix Check CA", "valid until 20",
                           "trusted by this system"}) {
    EXPECT_NE(steps[4].detail.find(part), std::string::npos) << part << " in " << steps[4].detail;
  }
  EXPECT_NE(steps[5].detail.find("version 1.4.2"), std::string::npos) << steps[5].detail;

  // An untrusted certificate is still shown, so an IT desk can tell which one it is.
  const auto untrusted = check_connection(unknown_ca.address(), std::nullopt, proxies, client, stop);
  EXPECT_NE(untrusted[4].detail.find("issuer CN = Somebody Else's CA"), std::string::npos) << untrusted[4].detail;
}

// Company CAs: with no variable set, libcurl trusts the bundle that
// update-ca-certificates writes (Debian's p11-kit trust module reads its
// anchors from that same file), and a CA outside it is not trusted.
TEST(CompanyCas, TheSystemStoreIsTheOneUpdateCaCertificatesWrites) {
  const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  char* bundle = nullptr;
  ASSERT_EQ(curl_easy_getinfo(curl.get(), CURLINFO_CAINFO, &bundle), CURLE_OK);
  ASSERT_NE(bundle, nullptr);
  EXPECT_STREQ(bundle, "/etc/ssl/certs/ca-certificates.crt");

  const TestCertificates certificates;
  const HealthService good(&certificates, "good");
  HttpClient client;
  EnvironmentProxyResolver proxies = no_proxies();
  const std::atomic<bool> stop = false;
  const auto steps = check_connection(good.address(), std::nullopt, proxies, client, stop);
  EXPECT_EQ(marks(steps), "✓✓✓✓✗·");
  EXPECT_NE(steps[4].detail.find("unknown issuer"), std::string::npos) << steps[4].detail;
}

TEST(ConnectionCheck, AReachRuleRefusalStopsAtTheAddress) {
  HttpClient client;
  EnvironmentProxyResolver proxies = no_proxies();
  const std::atomic<bool> stop = false;
  const auto steps =
      check_connection("https://api.anthropic.com", std::string("refused: not for the check"), proxies, client, stop);
  EXPECT_EQ(marks(steps), "✗·····");
  EXPECT_NE(steps[0].detail.find("refused: not for the check"), std::string::npos);
}

// The command: the saved address or the typed one, and the reach rule's word.
class CheckConnectionCommand : public testing::Test {
 protected:
  CheckConnectionCommand()
      : folder_(std::filesystem::temp_directory_path() / ("connection-check-" + std::to_string(::getpid()))),
        store_((std::filesystem::create_directories(folder_), folder_ / "config.json"), files_) {
    add_connection_check(registry_, {.proxies = proxies_, .client = client_, .store = store_, .closing = closing_});
  }
  ~CheckConnectionCommand() override { std::filesystem::remove_all(folder_); }

  CommandResult call(const nlohmann::json& args) {
    std::optional<CommandResult> result;
    registry_.find("check_connection")->run(args, [&result](CommandResult got) { result.emplace(std::move(got)); });
    return std::move(*result);
  }

  std::filesystem::path folder_;
  FakeFiles files_;
  ConfigStore store_;
  EnvironmentProxyResolver proxies_ = no_proxies();
  HttpClient client_;
  std::atomic<bool> closing_ = false;
  CommandRegistry registry_;
};

TEST_F(CheckConnectionCommand, ChecksTheSavedOrTheTypedAddress) {
  const HealthService plain;
  const std::string closed = "http://127.0.0.1:" + std::to_string(closed_port());
  store_.set(kConfigKey, {{"api_url", plain.address()}});

  const auto saved = call({{"saved", true}, {"address", closed}});
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(saved.value().size(), 5u);
  EXPECT_EQ(saved.value()[0]["detail"], plain.address() + " (asks GET " + plain.address() + "/health)");
  EXPECT_EQ(saved.value()[4]["ok"], true);

  const auto typed = call({{"address", closed}, {"saved", false}});
  ASSERT_TRUE(typed) << typed.error();
  EXPECT_EQ(typed.value()[3]["name"], "Connection");
  EXPECT_EQ(typed.value()[3]["ok"], false);
  EXPECT_TRUE(typed.value()[4]["ok"].is_null());
  EXPECT_EQ(typed.value()[4]["detail"], "not reached");

  // The AI provider's address is never asked for anything but its one request.
  const auto provider = call({{"address", "https://api.anthropic.com"}});
  ASSERT_TRUE(provider) << provider.error();
  EXPECT_EQ(provider.value()[0]["ok"], false);
  EXPECT_NE(provider.value()[0]["detail"].get<std::string>().find("refused"), std::string::npos);

  // Read as a save reads it: what a save would refuse stops at the address.
  const auto backslash = call({{"address", "http://127.0.0.1:8000\\health"}});
  ASSERT_TRUE(backslash) << backslash.error();
  EXPECT_EQ(backslash.value()[0]["ok"], false);
  EXPECT_TRUE(backslash.value()[1]["ok"].is_null());
  const auto spaced = call({{"address", "  " + plain.address() + "/  "}});
  ASSERT_TRUE(spaced) << spaced.error();
  EXPECT_EQ(spaced.value()[0]["detail"], plain.address() + " (asks GET " + plain.address() + "/health)");

  EXPECT_FALSE(call({{"saved", "yes"}}));
  EXPECT_FALSE(call(nlohmann::json::object()));
}

TEST(EnvironmentProxy, TakesTheVariableLibcurlWould) {
  const struct {
    std::string name;
    std::map<std::string, std::string> environment;
    std::string url;
    std::string proxy;
    ProxySource source = ProxySource::environment;
  } cases[] = {
      {"Nothing", {}, "https://memory.example", "", ProxySource::none},
      {"HttpsForHttps",
       {{"https_proxy", "http://p:1"}, {"http_proxy", "http://q:2"}},
       "https://m.example",
       "http://p:1"},
      {"HttpForHttp", {{"https_proxy", "http://p:1"}, {"http_proxy", "http://q:2"}}, "http://m.example", "http://q:2"},
      {"UpperHttpsCounts", {{"HTTPS_PROXY", "http://p:1"}}, "https://m.example", "http://p:1"},
      {"UpperHttpDoesNot", {{"HTTP_PROXY", "http://p:1"}}, "http://m.example", "", ProxySource::none},
      {"AllProxyElse", {{"all_proxy", "socks5h://s:1080"}}, "http://m.example", "socks5h://s:1080"},
      {"NoScheme", {{"https_proxy", "p:3128"}}, "https://m.example", "p:3128"},  // libcurl takes it as http
      {"NoProxyDomain", {{"https_proxy", "http://p:1"}, {"no_proxy", "localhost,.example"}}, "https://m.example", ""},
      {"NoProxyOtherDomain",
       {{"https_proxy", "http://p:1"}, {"no_proxy", "example"}},
       "https://m.examples",
       "http://p:1"},
      {"NoProxyStar", {{"https_proxy", "http://p:1"}, {"NO_PROXY", "*"}}, "https://m.example", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EnvironmentProxyResolver proxies([&c](const char* name) -> const char* {
      const auto found = c.environment.find(name);
      return found == c.environment.end() ? nullptr : found->second.c_str();
    });
    const ProxyChoice choice = proxies.resolve(c.url);
    EXPECT_EQ(choice.proxy, c.proxy);
    EXPECT_EQ(choice.source, c.source);
  }
}

}  // namespace
}  // namespace quorix
