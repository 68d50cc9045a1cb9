/*
 * Walks the way to a service's /health and stops at the first step that does not pass.
 * check_connection derives the health address, asks the proxy resolver, looks up the proxy's or
 * the service's name, makes one connect-only transfer and last sends the GET. The connection and
 * TLS verdicts both come from that transfer: its Connected pairs libcurl's result with what an
 * OpenSSL callback noted during the handshake. Steps starts with its rows marked as not reached,
 * so an early return leaves a complete list. Waits are cut short by `stop`, which yields a step
 * with no verdict instead of a failure.
 */
#include "outside/connection_probe.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <variant>

#include <curl/curl.h>
#include <openssl/bio.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include "outside/curl_support.h"

namespace quorix {
namespace {

using Clock = std::chrono::steady_clock;

// How often a wait looks at `stop`.
constexpr std::chrono::milliseconds kStopPoll{100};

// "%g" drops trailing zeros: 5000 ms reads "5" and 1500 ms reads "1.5".
std::string seconds_text(std::chrono::milliseconds time) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%g", static_cast<double>(time.count()) / 1000.0);
  return text.data();
}

// The cast cuts the fraction off and does not round: 12.9 becomes "12 ms".
std::string milliseconds_text(double ms) { return std::to_string(static_cast<long long>(ms)) + " ms"; }

// libcurl hands out an IPv6 host in brackets, while getaddrinfo, inet_pton and OpenSSL's address
// check want it bare: "[::1]" becomes "::1".
std::string bare_host(std::string host) {
  if (host.starts_with('[') && host.ends_with(']')) host = host.substr(1, host.size() - 2);
  return host;
}

// The parts of an address the steps need.
struct Target {
  std::string scheme;
  std::string host;  // without IPv6 brackets
  std::string port;
};

std::optional<Target> target_of(const std::string& url) {
  const CurlUrl parsed = parse_http_url(url);
  if (!parsed) return std::nullopt;
  char* port = nullptr;
  std::string port_text;
  // CURLU_DEFAULT_PORT fills in the scheme's port when the address names none, so an https address
  // without a port yields "443".
  if (curl_url_get(parsed.get(), CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK && port) {
    port_text = port;
    // The string belongs to libcurl's allocator: it is copied first, then given back with
    // curl_free.
    curl_free(port);
  }
  return Target{url_part(parsed.get(), CURLUPART_SCHEME), bare_host(url_part(parsed.get(), CURLUPART_HOST)), port_text};
}

// A proxy's address for people to read: never its user name or password.
std::string shown_proxy(const std::string& proxy, bool* has_credentials = nullptr) {
  CurlUrl url(curl_url());
  // CURLU_NON_SUPPORT_SCHEME lets proxy schemes such as socks5 through the parser. On failure the
  // raw text is not echoed, as a password may be in it.
  if (!url || curl_url_set(url.get(), CURLUPART_URL, proxy.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return "an address that cannot be read";
  }
  const bool credentials = !url_part(url.get(), CURLUPART_USER).empty();
  // Written only after a successful parse, so the caller has to give its flag a starting value.
  if (has_credentials) *has_credentials = credentials;
  // Both parts must be cleared before CURLUPART_URL puts the address together again, or they would
  // show up in the text.
  curl_url_set(url.get(), CURLUPART_USER, nullptr, 0);
  curl_url_set(url.get(), CURLUPART_PASSWORD, nullptr, 0);
  std::string shown = url_part(url.get(), CURLUPART_URL);
  // libcurl writes an empty path as "/", which says nothing about a proxy.
  if (shown.ends_with('/')) shown.pop_back();
  return shown;
}

std::string source_text(ProxySource source) {
  switch (source) {
    case ProxySource::none: return "nothing configured";
    case ProxySource::desktop_setting: return "the desktop's proxy setting";
    case ProxySource::pac: return "the desktop's proxy auto-configuration (PAC)";
    case ProxySource::environment: return "the environment (http_proxy, https_proxy, all_proxy)";
  }
  return "nothing configured";
}

// ---------------------------------------------------------------------------
// The name lookup: getaddrinfo on a thread of its own, so a name server that
// never answers holds up neither this check beyond its limit nor the
// program's exit (the thread is left to finish alone).

struct LookupState {
  std::mutex mutex;
  std::condition_variable done_changed;
  // `error` and `addresses` mean something only once this is true.
  bool done = false;                   // under mutex
  int error = 0;                       // under mutex
  std::vector<std::string> addresses;  // under mutex
};

// Runs on the detached thread and may finish long after lookup_step has returned; the shared state
// lives until the last of the two lets go of it.
void look_up(const std::shared_ptr<LookupState>& state, const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without a socket type, getaddrinfo lists an address once for each type it supports.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // The blocking call runs without the mutex, so the waiting side can go on checking its deadline
  // and `stop`.
  const int error = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
  std::vector<std::string> addresses;
  for (const addrinfo* entry = found; error == 0 && entry; entry = entry->ai_next) {
    std::array<char, INET6_ADDRSTRLEN> text{};
    const void* raw = nullptr;
    if (entry->ai_family == AF_INET) raw = &reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr;
    if (entry->ai_family == AF_INET6) raw = &reinterpret_cast<const sockaddr_in6*>(entry->ai_addr)->sin6_addr;
    // `raw` stays null for an address family other than the two above, and such an entry is
    // skipped.
    if (raw && ::inet_ntop(entry->ai_family, raw, text.data(), text.size())) {
      std::string address = text.data();
      // Drops duplicates but keeps the resolver's order.
      if (std::find(addresses.begin(), addresses.end(), address) == addresses.end()) addresses.push_back(address);
    }
  }
  if (found) ::freeaddrinfo(found);
  // The three fields change under one lock, so the waiter cannot see `done` without the result
  // that goes with it.
  const std::lock_guard lock(state->mutex);
  state->done = true;
  state->error = error;
  state->addresses = std::move(addresses);
  state->done_changed.notify_all();
}

// The buffer has the size of an IPv6 address, which also holds the four bytes of an IPv4 one. A
// bracketed "[::1]" does not count as an address here, so callers pass the host through bare_host
// first.
bool is_address_literal(const std::string& host) {
  std::array<unsigned char, sizeof(in6_addr)> buffer{};
  return ::inet_pton(AF_INET, host.c_str(), buffer.data()) == 1 ||
         ::inet_pton(AF_INET6, host.c_str(), buffer.data()) == 1;
}

std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const auto& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

// Yields true with the addresses found, false on an error or when `limit` runs out, and no verdict
// when `stop` ends the wait.
CheckStep lookup_step(const std::string& host, bool of_proxy, const std::atomic<bool>& stop,
                      std::chrono::milliseconds limit) {
  const std::string whose = of_proxy ? "the proxy " + host : host;
  if (is_address_literal(host)) return {check_step::lookup, true, whose + " is an address: nothing to look up"};
  auto state = std::make_shared<LookupState>();
  try {
    // The lambda copies the pointer and the host: a detached thread must not refer to this
    // function's locals, which may be gone before getaddrinfo returns.
    std::thread([state, host] { look_up(state, host); }).detach();
  } catch (const std::system_error&) {
    // std::thread throws system_error when the system cannot give it a thread.
    return {check_step::lookup, false, "the lookup could not start"};
  }
  const auto deadline = Clock::now() + limit;
  std::unique_lock lock(state->mutex);
  // wait_for gives up the lock while it sleeps, which is what lets look_up store its result. The
  // loop also absorbs spurious wake-ups.
  while (!state->done && !stop.load() && Clock::now() < deadline) {
    // Nothing signals the condition variable when `stop` is set, hence the short waits. Near the
    // end the rest of the time counts: with 30 ms left it waits 30 ms, not 100.
    state->done_changed.wait_for(lock, std::min<Clock::duration>(kStopPoll, deadline - Clock::now()));
  }
  // `done` is tested before the reasons for giving up, so an answer that comes in right at the
  // deadline still counts.
  if (!state->done) {
    if (stop.load()) return {check_step::lookup, std::nullopt, "the program is closing"};
    return {check_step::lookup, false, "no answer for " + whose + " within " + seconds_text(limit) + " s"};
  }
  switch (state->error) {
    case 0:
      if (state->addresses.empty()) return {check_step::lookup, false, whose + " has no address"};
      return {check_step::lookup, true, whose + ": " + joined(state->addresses)};
    // EAI_NODATA is not part of POSIX and is not defined on every platform, hence the guard around
    // its case.
    case EAI_NONAME:
#ifdef EAI_NODATA
    case EAI_NODATA:
#endif
      return {check_step::lookup, false, "no such name: " + whose};
    case EAI_AGAIN: return {check_step::lookup, false, "the name server did not answer for " + whose};
    default: return {check_step::lookup, false, "cannot look up " + whose + " (" + ::gai_strerror(state->error) + ")"};
  }
}

// ---------------------------------------------------------------------------
// The connection, and TLS on it.

// What a TLS handshake showed; empty where it did not get that far.
struct CertificateFacts {
  std::string host;  // the name the certificate should be for
  // Stays false when no certificate was read, so it proves a mismatch only when true.
  bool for_another_name = false;
  std::string protocol;
  std::string subject;
  std::string issuer;
  std::string valid_until;
};

// Declared ahead because connect_only hands it to the transfer, while its body needs the OpenSSL
// helpers further down.
void watch_tls(void* context, CertificateFacts* facts);

struct Connected {
  ConnectionFacts facts;
  // Filled in by the handshake, through the TLS context.
  std::unique_ptr<CertificateFacts> certificate = std::make_unique<CertificateFacts>();
};

// Connects to `url` (through `proxy`, "" for none) and sends nothing; for
// https, the TLS handshake too, checked against the trust store the HTTP
// client uses, unless `verify` is off (to read a certificate already found
// untrusted).
Connected connect_only(const std::string& url, const std::string& host, const std::string& proxy, bool verify,
                       const std::atomic<bool>& stop, std::chrono::milliseconds limit) {
  Connected connected;
  // Set before the transfer: on_tls_info compares the certificate with this name while the
  // handshake is finishing.
  connected.certificate->host = host;
  // The callback keeps this raw pointer. The facts live on the heap, so their address stays the
  // same even if the Connected around them is moved.
  CertificateFacts* certificate = connected.certificate.get();
  connected.facts =
      try_connection({.url = url,
                      .proxy = proxy,
                      .verify = verify,
                      .limit = limit,
                      .stop = &stop,
                      .on_tls_context = [certificate](void* context) { watch_tls(context, certificate); }});
  return connected;
}

// Kept apart from the wider is_tls_error because only these results make tls_step connect a second
// time to read the certificate.
bool is_certificate_error(CURLcode result) {
  return result == CURLE_PEER_FAILED_VERIFICATION || result == CURLE_SSL_CACERT_BADFILE ||
         result == CURLE_SSL_ISSUER_ERROR || result == CURLE_SSL_INVALIDCERTSTATUS;
}

bool is_tls_error(CURLcode result) {
  return is_certificate_error(result) || result == CURLE_SSL_CONNECT_ERROR || result == CURLE_SSL_CIPHER ||
         result == CURLE_SSL_CERTPROBLEM || result == CURLE_USE_SSL_FAILED;
}

std::string peer_text(const ConnectionFacts& facts) {
  if (facts.peer_ip.empty()) return {};
  return facts.peer_ip + " port " + std::to_string(facts.peer_port);
}

// The connection step's verdict from one connect-only transfer; none when
// the connection stood and what failed came after it (TLS).
std::optional<CheckStep> connection_failure(const Connected& connected, const Target& target, bool via_proxy,
                                            std::chrono::milliseconds limit) {
  // The proxy's own answer is judged before libcurl's result code, which would only give a more
  // general reason. 407 has to come before the wider test, since it is also above 300.
  const ConnectionFacts& facts = connected.facts;
  const std::string to = via_proxy ? "the proxy" : target.host + " port " + target.port;
  const long os_error = facts.os_error;
  const long connect_code = facts.connect_code;
  // The proxy answered the tunnel's CONNECT with a refusal of its own.
  if (via_proxy && connect_code == 407) {
    return CheckStep{check_step::connection, false, "the proxy asks for a password (407)"};
  }
  // A 403 or 502 from the proxy ends here with its number; 0 (no answer to a CONNECT) and 200 go
  // on to the result code.
  if (via_proxy && connect_code >= 300) {
    return CheckStep{check_step::connection, false,
                     "the proxy refused the way to " + target.host + " port " + target.port + " (" +
                         std::to_string(connect_code) + ")"};
  }
  switch (facts.result) {
    case CURLE_OK: return std::nullopt;
    // No verdict instead of false: the transfer was stopped from our side, which says nothing
    // about the service.
    case CURLE_ABORTED_BY_CALLBACK: return CheckStep{check_step::connection, std::nullopt, "the program is closing"};
    case CURLE_COULDNT_RESOLVE_PROXY: return CheckStep{check_step::connection, false, "cannot find the proxy"};
    case CURLE_COULDNT_RESOLVE_HOST: return CheckStep{check_step::connection, false, "cannot find " + target.host};
    case CURLE_COULDNT_CONNECT:
      // A refusal means the host was reached but the port is closed; other connect errors leave
      // that open, so their text claims less.
      if (os_error == ECONNREFUSED) {
        return CheckStep{check_step::connection, false,
                         via_proxy ? "the proxy refused the connection: is it running?"
                                   : to + " refused the connection: nothing listens there"};
      }
      return CheckStep{check_step::connection, false,
                       via_proxy ? "the proxy is not answering" : "cannot connect to " + to};
    case CURLE_OPERATION_TIMEDOUT:
      // No connect time means the limit ran out before a connection stood.
      if (facts.connect_us <= 0) {
        return CheckStep{check_step::connection, false,
                         (via_proxy ? "the proxy is not answering" : "no answer from " + to) + " within " +
                             seconds_text(limit) + " s"};
      }
      // The proxy was reached but has not answered the CONNECT, so the time was lost in the tunnel
      // and not in TLS.
      if (via_proxy && connect_code == 0 && target.scheme == "https") {
        return CheckStep{check_step::connection, false, "the proxy did not open the way to " + target.host};
      }
      // The connection stood, so the time ran out after it; for https, tls_step reports this.
      return std::nullopt;
    default: break;
  }
  // TLS comes only after the connection (and a proxy's tunnel) stood.
  if (is_tls_error(facts.result)) return std::nullopt;
  // Past the TLS test, these results mean that the proxy dropped or garbled the exchange after
  // accepting the connection.
  if (via_proxy &&
      (facts.result == CURLE_PROXY || facts.result == CURLE_RECV_ERROR || facts.result == CURLE_GOT_NOTHING)) {
    return CheckStep{check_step::connection, false, "the proxy broke off the connection"};
  }
  return CheckStep{check_step::connection, false, "the connection failed (" + facts.error_text + ")"};
}

// Valid only after connection_failure returned none, as it always reports success.
CheckStep connection_step(const Connected& connected, const Target& target, bool via_proxy) {
  const std::int64_t connect_us = connected.facts.connect_us;
  const std::string peer = peer_text(connected.facts);
  const std::string where = via_proxy ? "the proxy at " + peer : peer;
  // The time comes in microseconds: 850 reads "under 1 ms" and 12400 reads "12 ms".
  std::string detail = "connected to " + where + " in " +
                       (connect_us < 1000 ? "under 1 ms" : milliseconds_text(static_cast<double>(connect_us) / 1000.0));
  // Plain http needs no tunnel, so only for https has the proxy opened a way at this point.
  if (via_proxy && target.scheme == "https") detail += ", which opened the way to " + target.host;
  return {check_step::connection, true, detail};
}

std::string name_text(const X509_NAME* name) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
  // Taking out ASN1_STRFLGS_ESC_MSB keeps letters outside ASCII readable; with it they would be
  // printed as escaped bytes.
  if (!bio || X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_ONELINE & ~ASN1_STRFLGS_ESC_MSB) < 0) return "?";
  char* data = nullptr;
  // `data` points into the BIO's own memory, so the text is copied before the BIO is freed on
  // return.
  const long size = BIO_get_mem_data(bio.get(), &data);
  return size > 0 ? std::string(data, static_cast<std::size_t>(size)) : "(empty)";
}

std::string date_text(const ASN1_TIME* time) {
  std::tm when{};
  // The null test must come first: ASN1_TIME_to_tm takes null as the current time, which would
  // then pass for the certificate's end date.
  if (!time || ASN1_TIME_to_tm(time, &when) != 1) return "?";
  std::array<char, 32> text{};
  std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M UTC", &when);
  return text.data();
}

// Where the TLS context keeps the facts of its handshake.
int facts_index() {
  // Allocated once per process on first use. watch_tls and on_tls_info must use the same index, or
  // the facts would not be found again.
  static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return index;
}

// Read when the handshake is done. libcurl 7.88 answers CURLINFO_TLS_SSL_PTR
// with no session after a CONNECT_ONLY transfer, so OpenSSL's info callback
// reads them while the session is there.
void on_tls_info(const SSL* ssl, int where, int /*ret*/) {
  // OpenSSL calls this for many state changes; the certificate and the protocol are settled only
  // at the end of the handshake.
  if ((where & SSL_CB_HANDSHAKE_DONE) == 0) return;
  auto* facts = static_cast<CertificateFacts*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), facts_index()));
  if (!facts) return;
  facts->protocol = SSL_get_version(ssl);
  // A reference of our own, freed here; the session keeps its own.
  std::unique_ptr<X509, decltype(&X509_free)> certificate(SSL_get1_peer_certificate(ssl), &X509_free);
  if (!certificate) return;
  facts->subject = name_text(X509_get_subject_name(certificate.get()));
  facts->issuer = name_text(X509_get_issuer_name(certificate.get()));
  facts->valid_until = date_text(X509_get0_notAfter(certificate.get()));
  // An address has to match an IP entry of the certificate, which X509_check_host does not look
  // at.
  const bool is_address = is_address_literal(facts->host);
  const int matches = is_address
                          ? X509_check_ip_asc(certificate.get(), facts->host.c_str(), 0)
                          : X509_check_host(certificate.get(), facts->host.data(), facts->host.size(), 0, nullptr);
  // Both checks return 1 for a match, 0 for none and a negative number for an internal error, so
  // an error is not taken for a wrong name.
  facts->for_another_name = matches == 0;
}

// Called by libcurl's OpenSSL backend with each new TLS context.
void watch_tls(void* context, CertificateFacts* facts) {
  auto* ssl_context = static_cast<SSL_CTX*>(context);
  // The context does not own the facts: the index has no free function, and whoever passes them in
  // must keep them alive through the handshake, as connect_only does.
  SSL_CTX_set_ex_data(ssl_context, facts_index(), facts);
  SSL_CTX_set_info_callback(ssl_context, &on_tls_info);
}

std::string facts_text(const CertificateFacts& facts) {
  std::string text = facts.protocol;
  // name_text gives at least "?" or "(empty)", so an empty subject means that no certificate was
  // read, and issuer and date are missing too.
  if (!facts.subject.empty()) {
    text += "; subject " + facts.subject + "; issuer " + facts.issuer + "; valid until " + facts.valid_until;
  }
  return text;
}

// Expects an https target for which connection_failure returned none; `verified` is the transfer
// made with the trust check on.
CheckStep tls_step(const Connected& verified, const std::string& url, const Target& target, const std::string& proxy,
                   const std::atomic<bool>& stop, std::chrono::milliseconds limit) {
  if (verified.facts.result == CURLE_OK) {
    const std::string facts = facts_text(*verified.certificate);
    return {check_step::tls, true, (facts.empty() ? "" : facts + "; ") + "trusted by this system"};
  }
  if (verified.facts.result == CURLE_OPERATION_TIMEDOUT) {
    return {check_step::tls, false, "the secure handshake did not finish within " + seconds_text(limit) + " s"};
  }
  // Typical for a port that speaks plain http: the handshake breaks off before there is a
  // certificate to judge.
  if (!is_certificate_error(verified.facts.result)) {
    return {check_step::tls, false, "the secure handshake failed: is this address served over https?"};
  }
  // Kept from the first transfer, since the second one does not judge trust. When OpenSSL rejects
  // the chain, the handshake ends before on_tls_info can read anything, which is why the
  // certificate needs another connection.
  long verify_result = verified.facts.verify_result;
  // Once more without the check, only to read what the service shows; nothing is sent.
  const Connected shown = connect_only(url, target.host, proxy, /*verify=*/false, stop, limit);
  // OpenSSL passed the chain (libcurl keeps "unspecified" until it has a
  // result), so libcurl's own check of the name is what failed.
  if ((verify_result == X509_V_OK || verify_result == X509_V_ERR_UNSPECIFIED) && shown.certificate->for_another_name) {
    // Otherwise untrusted_reason would fall to its default and describe a chain that passed.
    verify_result = X509_V_ERR_HOSTNAME_MISMATCH;
  }
  std::string detail = "not trusted: " + untrusted_reason(verify_result, target.host);
  // The extra facts are optional: if the second connection fails, the verdict stands without them.
  if (shown.facts.result == CURLE_OK) {
    if (auto facts = facts_text(*shown.certificate); !facts.empty()) detail += " — " + facts;
  }
  return {check_step::tls, false, detail};
}

// ---------------------------------------------------------------------------
// GET /health through the program's own client.

std::string version_of(const nlohmann::json& body) {
  // A missing version, or one that is not a string, gives an empty text and does not fail the
  // step.
  if (!body.is_object()) return {};
  const auto version = body.find("version");
  return version != body.end() && version->is_string() ? version->get<std::string>() : std::string();
}

CheckStep health_step(HttpClient& client, const std::string& url, const std::atomic<bool>& stop,
                      std::chrono::milliseconds limit) {
  // Shared because the callback may run after this function has returned on `stop`; its copy keeps
  // the promise alive, and the late answer is dropped with it.
  auto promise = std::make_shared<std::promise<HttpOutcome>>();
  auto outcome = promise->get_future();
  HttpRequest request;
  request.url = url;
  request.method = "GET";
  request.timeout = limit;
  request.read = BodyReading::on_success;
  client.send(std::move(request), [promise](HttpOutcome got) { promise->set_value(std::move(got)); });
  // The client ends the request at its time-out, or at once when it closes.
  while (outcome.wait_for(kStopPoll) != std::future_status::ready) {
    if (stop.load()) return {check_step::health, std::nullopt, "the program is closing"};
  }
  const HttpOutcome got = outcome.get();
  if (const auto* failure = std::get_if<HttpFailure>(&got)) return {check_step::health, false, failure->message};
  const auto& reply = std::get<HttpReply>(got);
  const std::string status = "HTTP " + std::to_string(reply.status) + " in " + milliseconds_text(reply.head_ms);
  // Only 2xx passes: a 204 is healthy, a 304 is not.
  if (reply.status < 200 || reply.status > 299) return {check_step::health, false, "the service answered " + status};
  const std::string version = version_of(reply.body);
  return {check_step::health, true, status + (version.empty() ? "" : "; version " + version)};
}

// ---------------------------------------------------------------------------

class Steps {
 public:
  explicit Steps(bool with_tls) {
    // The order here is the order of the finished list. Without TLS its row is left out
    // altogether, not shown as unreached.
    for (const std::string_view name : {check_step::address, check_step::proxy, check_step::lookup,
                                        check_step::connection, check_step::tls, check_step::health}) {
      if (name == check_step::tls && !with_tls) continue;
      steps_.push_back({std::string(name), std::nullopt, "not reached"});
    }
  }

  // Sets the step of that name; false when the check goes no further.
  bool put(const CheckStep& step) {
    for (auto& slot : steps_) {
      // Rows are matched by name, so a step whose row was left out changes nothing.
      if (slot.name == step.name) slot = step;
    }
    // No verdict counts as false, so a closing program ends the check just as a failure does.
    return step.ok.value_or(false);
  }

  // Empties the object, so it has to be the last call on it.
  std::vector<CheckStep> take() { return std::move(steps_); }

 private:
  std::vector<CheckStep> steps_;
};

}  // namespace

std::optional<std::string> check_health_address(const std::string& address) {
  CurlUrl url = parse_http_url(address);
  if (!url) return std::nullopt;
  // The service's own path + "/health"; a query or fragment is no part of where it lives.
  std::string path = url_part(url.get(), CURLUPART_PATH);
  while (path.ends_with('/')) path.pop_back();
  // With trailing slashes gone, "/api/" becomes "/api/health" and a bare "/" becomes "/health",
  // without a double slash.
  path += "/health";
  // A null value removes the part from the address.
  if (curl_url_set(url.get(), CURLUPART_PATH, path.c_str(), 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_QUERY, nullptr, 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_FRAGMENT, nullptr, 0) != CURLUE_OK) {
    return std::nullopt;
  }
  std::string health = url_part(url.get(), CURLUPART_URL);
  if (health.empty()) return std::nullopt;
  return health;
}

std::string untrusted_reason(long verify_result, const std::string& host) {
  switch (verify_result) {
    // OpenSSL has separate codes for names and for IP addresses; for the reader they are the same
    // mistake.
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH: return "wrong host name: the certificate is not for " + host;
    case X509_V_ERR_CERT_HAS_EXPIRED: return "expired";
    case X509_V_ERR_CERT_NOT_YET_VALID: return "not valid yet (is this computer's clock right?)";
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT: return "self-signed: no authority this system trusts vouches for it";
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
      return "unknown issuer: its chain ends in an authority this system does not trust";
    // These come up when the issuer of a certificate is found neither in what the service sent nor
    // in the trust store.
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
      return "unknown issuer: issued by an authority this system does not trust";
    case X509_V_ERR_CERT_REVOKED: return "revoked by its issuer";
    default: return X509_verify_cert_error_string(verify_result);
  }
}

std::vector<CheckStep> check_connection(const std::string& address, const std::optional<std::string>& refusal,
                                        ProxyResolver& proxies, HttpClient& client, const std::atomic<bool>& stop,
                                        const ProbeLimits& limits) {
  const auto health_url = check_health_address(address);
  const auto target = health_url ? target_of(*health_url) : std::nullopt;
  // An unreadable address has no scheme to go by, so the TLS row is kept for it.
  Steps steps(!target || target->scheme == "https");
  if (!target) {
    steps.put({check_step::address, false, "not an http or https address"});
    return steps.take();
  }
  std::string base = *health_url;
  // The health address always ends in "/health", as query and fragment were removed, so cutting
  // that length leaves the base: ".../api/health" gives ".../api".
  base.resize(base.size() - std::string_view("/health").size());
  // Tested before the resolver and the lookup, so a refused address sets off neither.
  if (refusal) {
    steps.put({check_step::address, false, base + ": " + *refusal});
    return steps.take();
  }
  steps.put({check_step::address, true, base + " (asks GET " + *health_url + ")"});

  // Asked with the full health address, because an auto-configuration script may choose
  // differently for each address.
  const ProxyChoice choice = proxies.resolve(*health_url);
  // Stays none for a direct connection; from here on, having a value is what "through a proxy"
  // means.
  std::optional<Target> proxy_target;
  if (choice.proxy.empty()) {
    const std::string why = choice.source == ProxySource::none
                                ? "nothing configured"
                                : "as " + source_text(choice.source) + " says for this address";
    steps.put({check_step::proxy, true, "none: a direct connection (" + why + ")"});
  } else {
    bool credentials = false;
    const std::string shown = shown_proxy(choice.proxy, &credentials);
    CurlUrl parsed(curl_url());
    // A proxy named as "host:port" is an HTTP proxy, as libcurl takes it.
    if (parsed && curl_url_set(parsed.get(), CURLUPART_URL, choice.proxy.c_str(),
                               CURLU_NON_SUPPORT_SCHEME | CURLU_GUESS_SCHEME) == CURLUE_OK) {
      // Only the host is used further on, for the lookup; the transfers get choice.proxy as it
      // came.
      proxy_target = Target{url_part(parsed.get(), CURLUPART_SCHEME), bare_host(url_part(parsed.get(), CURLUPART_HOST)),
                            url_part(parsed.get(), CURLUPART_PORT)};
    }
    if (!proxy_target || proxy_target->host.empty()) {
      steps.put(
          {check_step::proxy, false,
           "the proxy " + shown + ", from " + source_text(choice.source) + ", is not an address that can be used"});
      return steps.take();
    }
    steps.put({check_step::proxy, true,
               shown + (credentials ? " (with a user name)" : "") + ", from " + source_text(choice.source)});
  }
  if (stop.load()) return steps.take();

  // Through a proxy, the name looked up here is the proxy's: the proxy finds the service.
  if (!steps.put(lookup_step(proxy_target ? proxy_target->host : target->host, proxy_target.has_value(), stop,
                             limits.lookup))) {
    return steps.take();
  }

  // The service's host is passed even when there is a proxy, because the certificate read through
  // the tunnel is the service's own.
  const Connected verified =
      connect_only(*health_url, target->host, choice.proxy, /*verify=*/true, stop, limits.connect);
  if (auto failed = connection_failure(verified, *target, proxy_target.has_value(), limits.connect)) {
    steps.put(*failed);
    return steps.take();
  }
  steps.put(connection_step(verified, *target, proxy_target.has_value()));
  // For http the && skips tls_step, in line with the row that Steps left out.
  if (target->scheme == "https" &&
      !steps.put(tls_step(verified, *health_url, *target, choice.proxy, stop, limits.connect))) {
    return steps.take();
  }
  if (stop.load()) return steps.take();
  // The result of put does not matter here, as no step follows.
  steps.put(health_step(client, *health_url, stop, limits.health));
  return steps.take();
}

}  // namespace quorix
