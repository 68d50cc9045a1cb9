#pragma once
// The host's one HTTP client for requests that leave the program on the
// page's behalf (the memory service, the AI provider). One thread of its own
// drives every transfer at once (libcurl's multi interface), so a silent
// service holds up no request to another host (and to its own host only
// past six at once), and nothing waits on the event loop.
//
// What it does for every request:
// - at most 6 connections to one host and 48 in all; a request beyond them
//   waits its turn, its time-out running;
// - the request's own total time-out, counted from send() to the end of the
//   body, so a reply that drips its body ends there too; none means no limit
//   (but for connecting, which libcurl gives up after 300 s);
// - redirects (301, 302, 303, 307, 308) followed by the client itself, up
//   to 10, for GET only, never for a request with a body or a DELETE: each
//   target, read against the address that sent it, is a new request that
//   must keep the first one's origin and pass the request's own
//   `redirect_check` before it is sent, within the same time-out; any other
//   ends the request as "redirected";
// - the proxy its ProxyResolver chooses for the request's address (the
//   desktop's settings, a PAC file, the environment), asked on a lookup
//   thread before the transfer starts, so a slow PAC file holds up only its
//   own request and counts against that request's time-out; without a
//   resolver, the environment's (http_proxy, https_proxy, all_proxy, no_proxy);
// - the service's name looked up on a thread of libcurl's own, which a
//   request that ends first (its time-out, closing) leaves behind rather
//   than waits for, so a lookup that never answers holds up nothing else;
// - HTTPS checked against the system's trust store, or the file and folder
//   that SSL_CERT_FILE and SSL_CERT_DIR name, as OpenSSL and GnuTLS read them;
// - no cookies, no credentials, no headers but the request's own;
// - a reply of at most kMaxReplyBytes in all, heads and trailers included
//   (those at most kMaxHeadBytes), else "reply too large";
// - a body read by the `read` rule, parsed as JSON (UTF-8); an array or
//   object nested deeper than kMaxJsonDepth reads as null, the rest of the
//   reply as it is;
// - or, with `on_body`, a 2xx reply's body handed over as it arrives and
//   neither kept nor parsed (a streamed answer), under the same limit: what
//   came before the limit stays handed over;
// - stop(), which ends one request at once, its connection closed.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include "platform/proxy_resolver.h"

namespace quorix {

// Which replies have their body read (and so must be JSON).
enum class BodyReading {
  never,       // status and head time only
  on_success,  // the body of a 2xx reply
  always,      // every reply's body (a refusal that says why in JSON)
};

struct HttpRequest {
  std::string url;                                           // absolute http or https address, sent as given
  std::string method;                                        // "GET", "POST" or "DELETE"
  std::vector<std::pair<std::string, std::string>> headers;  // in order
  std::optional<std::string> body;                           // sent as it is
  std::optional<std::chrono::milliseconds> timeout;          // total; none: no limit
  BodyReading read = BodyReading::on_success;
  // Asked, on the client's thread, before a redirect's target (absolute) is
  // sent: nothing when it may be, else why not. The origin is checked anyway.
  std::function<std::optional<std::string>(const std::string& target)> redirect_check;
  // When set, a 2xx reply's body is handed here piece by piece as it
  // arrives, on the client's thread (it must not block), and the reply's
  // `body` stays null; another status's body is not read. `read` is then
  // not asked.
  std::function<void(std::string_view piece)> on_body;
  // When set, called on the client's thread once the reply's final head has
  // ended (the one no redirect is followed from), with its status and time
  // from send(): a request whose body then fails still knows it was answered.
  std::function<void(long status, double head_ms)> on_head;
};

// NOLINTNEXTLINE(bugprone-exception-escape): its moves are nlohmann::json's, which do not throw.
struct HttpReply {
  long status = 0;
  double head_ms = 0;   // from send() to the end of the final response head
  nlohmann::json body;  // the parsed body when read, else null
};

// Why a request gave no reply, in words a user can read. `reason` is one of
// the fixed codes below; `message` says it plainly and names no secret.
struct HttpFailure {
  std::string reason;
  std::string message;
};

// Named as the codes they stand for, not as our other constants.
// NOLINTBEGIN(readability-identifier-naming)
namespace failure_reason {
inline constexpr const char* timeout = "timeout";          // the request's time-out ran out
inline constexpr const char* unreachable = "unreachable";  // no name, no route, no answer to connect
inline constexpr const char* refused = "refused";          // the address refused the connection
inline constexpr const char* certificate = "certificate";  // "certificate not trusted"
inline constexpr const char* broken_off = "broken-off";    // the reply broke off after its head
inline constexpr const char* too_large = "too-large";      // "reply too large" (over kMaxReplyBytes)
inline constexpr const char* not_json = "not-json";        // a body that had to be read was not JSON
inline constexpr const char* closing = "closing";          // the program is closing
// The proxy's failures, kept apart from the service's: the service was never asked.
inline constexpr const char* proxy_unreachable = "proxy-unreachable";  // down, silent, or its name not found
inline constexpr const char* proxy_refused = "proxy-refused";  // it would not carry the request (CONNECT refused)
inline constexpr const char* proxy_auth = "proxy-auth";        // "the proxy asks for a password (407)"
inline constexpr const char* redirected = "redirected";        // "redirected outside the memory service"
inline constexpr const char* stopped = "stopped";              // "stopped by the user" (stop())
}  // namespace failure_reason
// NOLINTEND(readability-identifier-naming)

using HttpOutcome = std::variant<HttpReply, HttpFailure>;

class HttpClient {
 public:
  // All that one reply sends (heads, interim heads, trailers and body)...
  static constexpr std::size_t kMaxReplyBytes = std::size_t{8} * 1024 * 1024;
  // ...and of that, its lines of head and trailer: under libcurl's own
  // limit on heads (300 KB), so a head too large reads as one too.
  static constexpr std::size_t kMaxHeadBytes = std::size_t{256} * 1024;
  static constexpr long kMaxRedirects = 10;

  // `proxies` (may be null: the environment's) must outlive the client and
  // may block; it is only called on the client's lookup threads.
  explicit HttpClient(ProxyResolver* proxies = nullptr);
  ~HttpClient();  // close(), then joins its threads
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts the request (its proxy lookup first, with a resolver) and returns
  // at once. `done` is called exactly once, on the client's own thread, with
  // the outcome; it must not block, nor destroy the client. May be called
  // from any thread. After close(), `done` gets the closing failure at
  // once: on the client's thread while that thread winds down, or from
  // within send() itself once it has ended. Returns the request's id for
  // stop() (0 when it was answered at once).
  std::uint64_t send(HttpRequest request, std::function<void(HttpOutcome)> done);

  // Ends the request `id` at once, wherever it is (its proxy lookup, its
  // turn, its transfer: the connection is closed, not kept for reuse); its
  // `done` gets the failure "stopped". Nothing when it has ended already.
  // May be called from any thread.
  void stop(std::uint64_t id);

  // The program is closing: transfers in flight end within about a second
  // and their `done` calls get the closing failure; later sends do too.
  void close();

  // After close(): waits for the proxy lookups still running (a PAC file's),
  // at most until `deadline`; false when one still runs then. The client's
  // destructor waits for them, as the resolver must outlive them.
  bool wait_idle_until(std::chrono::steady_clock::time_point deadline);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// One connection made and closed again, nothing sent: the connection check
// reads its steps from it. Here, so that libcurl's handles are made in one
// room, with the trust store the client's requests use.
struct ConnectionAttempt {
  std::string url;     // http or https
  std::string proxy;   // "" for none
  bool verify = true;  // off only to read a certificate already found untrusted
  std::chrono::milliseconds limit{5000};
  const std::atomic<bool>* stop = nullptr;  // set: ends the attempt within about a second
  // Handed each new TLS context (OpenSSL's SSL_CTX*) before its handshake;
  // a libcurl on another TLS library never calls it.
  std::function<void(void* tls_context)> on_tls_context;
};

// What libcurl saw of one attempt.
struct ConnectionFacts {
  CURLcode result = CURLE_FAILED_INIT;
  std::string error_text;  // libcurl's words for `result`
  long os_error = 0;
  long connect_code = 0;  // a proxy's answer to CONNECT
  std::string peer_ip;    // empty: never connected
  long peer_port = 0;
  std::int64_t connect_us = 0;  // 0: the TCP connection never stood
  long verify_result = 0;       // OpenSSL's X509_V_* of the peer's certificate
};

// Blocks for up to `attempt.limit`: run it off the event loop.
ConnectionFacts try_connection(const ConnectionAttempt& attempt);

}  // namespace quorix
