#include "outside/http_client.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>

#include <curl/curl.h>

#include "common/json_limits.h"
#include "common/worker_pool.h"
#include "outside/curl_support.h"
#include "outside/environment_proxy.h"

namespace quorix {

namespace {

using Clock = std::chrono::steady_clock;

// The longest the client's thread sleeps between looks at its transfers;
// send() and close() wake it at once anyway.
constexpr int kPollMs = 1000;
// Proxy lookups that may run at once; a PAC file may keep one busy.
constexpr unsigned kLookupThreads = 4;
// Connections open at once, to one host (as browsers allow) and in all:
// the rest wait their turn within their own time-outs, and the file
// descriptors left over stay the configuration store's and the window's.
constexpr long kMaxHostConnections = 6;
constexpr long kMaxConnections = 48;
// libcurl keeps the time-out of a transfer only once it has a connection;
// one still waiting for its turn is ended here, a little after.
constexpr auto kLateGrace = std::chrono::milliseconds(50);

HttpFailure closing_failure() { return {failure_reason::closing, "the program is closing"}; }
HttpFailure stopped_failure() { return {failure_reason::stopped, "stopped by the user"}; }

bool is_success(long code) { return code >= 200 && code <= 299; }

bool reads_body(const HttpRequest& request, long code) {
  // A streamed answer is a 2xx reply's body; an error's would be no answer.
  if (request.on_body) return is_success(code);
  switch (request.read) {
    case BodyReading::never: return false;
    case BodyReading::on_success: return is_success(code);
    case BodyReading::always: return true;
  }
  return false;
}

bool is_token(std::string_view name) {
  constexpr std::string_view kSymbols = "!#$%&'*+-.^_`|~";
  return !name.empty() && std::all_of(name.begin(), name.end(), [&](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           kSymbols.find(c) != std::string_view::npos;
  });
}

// libcurl sends header lines as they are, so a line break in a value would
// start a header of the caller's making.
bool is_sendable(const std::pair<std::string, std::string>& header) {
  constexpr std::string_view kBreaks("\r\n\0", 3);
  return is_token(header.first) && header.second.find_first_of(kBreaks) == std::string::npos;
}

bool has_header(const HttpRequest& request, std::string_view name) {
  return std::any_of(request.headers.begin(), request.headers.end(), [&](const auto& header) {
    return std::equal(header.first.begin(), header.first.end(), name.begin(), name.end(),
                      [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
  });
}

// "5", "2.5", "0.25": the time-out as a person would write it.
std::string seconds_text(std::chrono::milliseconds time) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%g", static_cast<double>(time.count()) / 1000.0);
  return text.data();
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

struct TransferDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using Curl = std::unique_ptr<CURL, TransferDeleter>;

long response_code(CURL* curl) {
  long code = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
  return code;
}

template <typename Value>
bool set(CURL* curl, CURLoption option, Value value) {
  return curl_easy_setopt(curl, option, value) == CURLE_OK;
}

struct Transfer {
  HttpRequest request;
  std::function<void(HttpOutcome)> done;
  Clock::time_point sent;
  // The trust store as the environment names it when the request was sent.
  std::string ca_file;
  std::string ca_folder;
  // The proxy the resolver chose for this request; empty: directly.
  ProxyChoice proxy;
  std::uint64_t id = 0;  // names it for stop(), and while its proxy is looked up

  // Declared before the handle, which points at them until it is cleaned up.
  CurlUrl url;
  CurlList headers;
  Curl curl;
  std::string host;
  bool following_redirects = false;
  // The address first sent, whose origin every redirect keeps, and the
  // redirects followed so far.
  CurlUrl first_url;
  long hops = 0;
  bool redirect = false;  // the last head is a redirect to follow

  ResponseHeads heads;
  // Set at the end of each head; the last one is the final head's end.
  std::optional<Clock::time_point> head_end;
  bool final_head = false;
  long code = 0;

  // Why a callback ended the transfer on purpose (libcurl then reports a
  // write error).
  enum class Stop { none, at_head, too_large } stop = Stop::none;
  std::string body;
  // Every byte of this hop's reply so far: heads (interim ones too),
  // trailers and body share the one limit; the lines of head among them
  // have a smaller one of their own.
  std::size_t received = 0;
  std::size_t head_received = 0;

  // False, and the transfer stopped, when `length` more would pass a limit.
  bool take(std::size_t length, bool head_line) {
    const bool too_much = length > HttpClient::kMaxReplyBytes - received ||
                          (head_line && length > HttpClient::kMaxHeadBytes - head_received);
    if (too_much) {
      stop = Stop::too_large;
      return false;
    }
    received += length;
    if (head_line) head_received += length;
    return true;
  }

  void finish(HttpOutcome outcome) {
    if (done) done(std::move(outcome));
  }
};

// For a reply whose end of head went unseen: libcurl also accepts a head cut
// short by the connection closing. It arrived by now at the latest.
void tell_head(const Transfer& transfer) {
  if (transfer.request.on_head) {
    transfer.request.on_head(transfer.code,
                             std::chrono::duration<double, std::milli>(*transfer.head_end - transfer.sent).count());
  }
}

void settle_on_last_response(Transfer& transfer) {
  transfer.final_head = true;
  transfer.code = response_code(transfer.curl.get());
  if (!transfer.head_end) transfer.head_end = Clock::now();
  tell_head(transfer);
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  // libcurl keeps every head and trailer line it passes on, and limits
  // trailers not at all.
  if (!transfer.take(length, /*head_line=*/true)) return 0;
  switch (transfer.heads.take(std::string_view(data, length))) {
    case ResponseHeads::Line::head_start: transfer.head_end.reset(); break;
    case ResponseHeads::Line::head_end: {
      transfer.head_end = Clock::now();
      const long code = response_code(transfer.curl.get());
      // Redirects are followed here, not by libcurl, so each target is checked first.
      if (transfer.heads.passed_over(code, /*following_redirects=*/false)) break;
      transfer.final_head = true;
      transfer.code = code;
      if (transfer.following_redirects && is_followed_redirect(code) && !transfer.heads.location().empty()) {
        transfer.redirect = true;
        transfer.stop = Transfer::Stop::at_head;
        return 0;
      }
      tell_head(transfer);
      // Not waiting for a body nobody reads: an error page may never end.
      if (!reads_body(transfer.request, code)) {
        transfer.stop = Transfer::Stop::at_head;
        return 0;
      }
      break;
    }
    case ResponseHeads::Line::head_field:
    case ResponseHeads::Line::other: break;
  }
  return length;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  // A body after a head whose end went unseen belongs to that head.
  if (!transfer.final_head) settle_on_last_response(transfer);
  if (!reads_body(transfer.request, transfer.code)) {
    transfer.stop = Transfer::Stop::at_head;
    return 0;
  }
  if (!transfer.take(length, /*head_line=*/false)) return 0;
  if (transfer.request.on_body) {
    transfer.request.on_body(std::string_view(data, length));
    return length;
  }
  std::string& body = transfer.body;
  // Grown by hand so the buffer never outgrows the limit, as doubling would.
  if (body.size() + length > body.capacity()) {
    body.reserve(std::min(HttpClient::kMaxReplyBytes, std::max(2 * body.capacity(), body.size() + length)));
  }
  body.append(data, length);
  return length;
}

// libcurl counts from the start of each hop; the request's time-out counts from send().
bool set_time_left(Transfer& transfer) {
  if (!transfer.request.timeout) return true;
  const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - transfer.sent);
  return set(
      transfer.curl.get(), CURLOPT_TIMEOUT_MS,
      static_cast<long>(std::max<std::int64_t>(1, std::int64_t{transfer.request.timeout->count() - spent.count()})));
}

HttpFailure redirected_outside() { return {failure_reason::redirected, "redirected outside the memory service"}; }

// A redirect's head has arrived: its target becomes the next hop, if the
// request may go there, or the request ends with why not.
std::optional<HttpFailure> prepare_next_hop(Transfer& transfer) {
  if (transfer.hops >= HttpClient::kMaxRedirects) {
    return HttpFailure{failure_reason::unreachable,
                       "redirected more than " + std::to_string(HttpClient::kMaxRedirects) + " times"};
  }
  CurlUrl next = resolve_redirect(transfer.url.get(), transfer.heads.location());
  if (!next || !same_origin(next.get(), transfer.first_url.get())) return redirected_outside();
  const std::string target = url_part(next.get(), CURLUPART_URL);
  if (target.empty()) return redirected_outside();
  if (transfer.request.redirect_check && transfer.request.redirect_check(target)) return redirected_outside();
  if (!set(transfer.curl.get(), CURLOPT_CURLU, next.get()) || !set_time_left(transfer)) {
    return HttpFailure{failure_reason::unreachable, "the request could not be prepared"};
  }
  transfer.url = std::move(next);
  transfer.host = url_part(transfer.url.get(), CURLUPART_HOST);
  ++transfer.hops;
  transfer.redirect = false;
  transfer.final_head = false;
  transfer.head_end.reset();
  transfer.heads = ResponseHeads{};
  transfer.code = 0;
  transfer.stop = Transfer::Stop::none;
  transfer.body.clear();
  transfer.received = 0;
  transfer.head_received = 0;
  return std::nullopt;
}

std::optional<HttpFailure> configure(Transfer& transfer) {
  const HttpRequest& request = transfer.request;
  transfer.url = parse_http_url(request.url);
  if (!transfer.url) return HttpFailure{failure_reason::unreachable, "not an http or https address"};
  transfer.first_url.reset(curl_url_dup(transfer.url.get()));
  if (!transfer.first_url) return HttpFailure{failure_reason::unreachable, "the request could not be prepared"};
  transfer.host = url_part(transfer.url.get(), CURLUPART_HOST);

  const std::string& method = request.method;
  if (method != "GET" && method != "POST" && method != "DELETE") {
    return HttpFailure{failure_reason::unreachable, "the request's method is not GET, POST or DELETE"};
  }
  // The request's own headers and nothing of libcurl's but Host, its
  // Accept: */* when the request has none, and Content-Length.
  curl_slist* lines = nullptr;
  const auto add_line = [&](const std::string& line) {
    curl_slist* longer = curl_slist_append(lines, line.c_str());
    if (longer) lines = longer;
    return longer != nullptr;
  };
  bool listed = true;
  for (const auto& header : request.headers) {
    if (!is_sendable(header)) {
      curl_slist_free_all(lines);
      return HttpFailure{failure_reason::unreachable, "a request header is malformed"};
    }
    // "Name:" alone would tell libcurl to drop the header; "Name;" sends it empty.
    listed = listed && add_line(header.second.empty() ? header.first + ";" : header.first + ": " + header.second);
  }
  // libcurl would add a form content type to a body, and ask a large one to
  // wait for "100 Continue".
  if (!has_header(request, "Content-Type")) listed = listed && add_line("Content-Type:");
  if (!has_header(request, "Expect")) listed = listed && add_line("Expect:");
  transfer.headers.reset(lines);

  transfer.curl.reset(curl_easy_init());
  CURL* curl = transfer.curl.get();
  transfer.following_redirects = method == "GET" && !request.body;
  // NOSIGNAL: signals are process-wide and this thread is one of many.
  // QUICK_EXIT: a transfer that ends while its name lookup still runs
  // leaves the lookup thread behind instead of waiting for it, which would
  // hold every other transfer (and closing) until getaddrinfo gives up.
  // SUPPRESS_CONNECT_HEADERS: a proxy's CONNECT reply is not the service's head.
  // No cookie file is named, so libcurl's cookie engine stays off.
  // libcurl's own following stays off (its default): the client follows
  // redirects itself, once each target has been checked.
  bool configured =
      listed && curl && set(curl, CURLOPT_NOSIGNAL, 1L) && set(curl, CURLOPT_QUICK_EXIT, 1L) &&
      set(curl, CURLOPT_PROTOCOLS_STR, "http,https") && set(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") &&
      set(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) && set(curl, CURLOPT_CURLU, transfer.url.get()) &&
      set(curl, CURLOPT_HTTPHEADER, transfer.headers.get()) && set(curl, CURLOPT_HEADERFUNCTION, &on_header) &&
      set(curl, CURLOPT_HEADERDATA, &transfer) && set(curl, CURLOPT_WRITEFUNCTION, &on_body) &&
      set(curl, CURLOPT_WRITEDATA, &transfer) && set(curl, CURLOPT_PRIVATE, &transfer);
  if (configured && request.body) {
    configured = set(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size())) &&
                 set(curl, CURLOPT_POSTFIELDS, request.body->data());
  } else if (configured && method == "POST") {
    configured = set(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t{0}) && set(curl, CURLOPT_POSTFIELDS, "");
  }
  // A body makes libcurl send POST; a GET with one is still sent as a GET.
  if (configured && (method == "DELETE" || (method == "GET" && request.body))) {
    configured = set(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  if (configured) configured = set_time_left(transfer);
  // Debian's libcurl names its own CA bundle, which would hide the
  // environment that OpenSSL and GnuTLS read: name the file and folder here.
  if (configured && !transfer.ca_file.empty()) configured = set(curl, CURLOPT_CAINFO, transfer.ca_file.c_str());
  if (configured && !transfer.ca_folder.empty()) {
    configured = set(curl, CURLOPT_CAPATH, transfer.ca_folder.c_str());
  }
  // The choice is the whole answer: "" turns libcurl's own reading of the
  // environment off, and so does an empty no_proxy.
  if (configured) {
    configured = set(curl, CURLOPT_PROXY, transfer.proxy.proxy.c_str()) && set(curl, CURLOPT_NOPROXY, "");
  }
  if (configured && !transfer.proxy.proxy.empty() && !transfer.ca_file.empty()) {
    configured = set(curl, CURLOPT_PROXY_CAINFO, transfer.ca_file.c_str());
  }
  if (configured && !transfer.proxy.proxy.empty() && !transfer.ca_folder.empty()) {
    configured = set(curl, CURLOPT_PROXY_CAPATH, transfer.ca_folder.c_str());
  }
  if (!configured) return HttpFailure{failure_reason::unreachable, "the request could not be prepared"};
  return std::nullopt;
}

bool is_certificate_error(CURLcode result) {
  switch (result) {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS: return true;
    default: return false;
  }
}

bool is_tls_error(CURLcode result) {
  switch (result) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED: return true;
    default: return false;
  }
}

HttpFailure proxy_asks_for_a_password() { return {failure_reason::proxy_auth, "the proxy asks for a password (407)"}; }
HttpFailure proxy_not_answering() { return {failure_reason::proxy_unreachable, "the proxy is not answering"}; }

// With a proxy, libcurl connects to the proxy, not to the service: a failure
// to connect or to be let through is the proxy's.
std::optional<HttpFailure> proxy_failure(const Transfer& transfer, CURLcode result) {
  if (transfer.proxy.proxy.empty()) return std::nullopt;
  long connect_code = 0;
  curl_easy_getinfo(transfer.curl.get(), CURLINFO_HTTP_CONNECTCODE, &connect_code);
  if (connect_code == 407) return proxy_asks_for_a_password();
  if (connect_code >= 300) return HttpFailure{failure_reason::proxy_refused, "the proxy refused the connection"};
  switch (result) {
    case CURLE_COULDNT_RESOLVE_PROXY:
      return HttpFailure{failure_reason::proxy_unreachable,
                         "cannot find the proxy " + proxy_display_name(transfer.proxy.proxy)};
    case CURLE_COULDNT_CONNECT: return proxy_not_answering();
    case CURLE_PROXY: return HttpFailure{failure_reason::proxy_refused, "the proxy refused the connection"};
    case CURLE_OPERATION_TIMEDOUT: {
      // Not even connected to the proxy in all that time.
      curl_off_t connected = 0;
      curl_easy_getinfo(transfer.curl.get(), CURLINFO_CONNECT_TIME_T, &connected);
      if (connected == 0) return proxy_not_answering();
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

// A transfer that ended before its final head: why, in plain words. The
// words come from here, never from libcurl's error text or the reply.
HttpFailure failure_before_reply(const Transfer& transfer, CURLcode result) {
  if (auto failure = proxy_failure(transfer, result)) return std::move(*failure);
  if (is_certificate_error(result)) return {failure_reason::certificate, "certificate not trusted"};
  if (is_tls_error(result)) return {failure_reason::unreachable, "secure connection failed"};
  switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST: return {failure_reason::unreachable, "cannot find " + transfer.host};
    case CURLE_COULDNT_RESOLVE_PROXY: return {failure_reason::unreachable, "cannot find the proxy"};
    case CURLE_COULDNT_CONNECT: {
      long os_error = 0;
      curl_easy_getinfo(transfer.curl.get(), CURLINFO_OS_ERRNO, &os_error);
      if (os_error == ECONNREFUSED) return {failure_reason::refused, "connection refused"};
      return {failure_reason::unreachable, "cannot connect to " + transfer.host};
    }
    default: return {failure_reason::unreachable, "no reply from " + transfer.host};
  }
}

// Builds a reply's value as nlohmann's own reader would, but an array or
// object deeper than kMaxJsonDepth reads as null, its contents checked and
// dropped: a value nested without end would overflow the stack wherever it
// is copied or destroyed, and one such field must not cost the rest of the
// reply. nlohmann's parser keeps its own depth in a bit vector, not on the
// stack, and its reader with a callback rescans each parent at every end.
// NOLINTNEXTLINE(bugprone-exception-escape): what it holds is nlohmann::json's and std's, whose ends do not throw.
class DepthCutReader final : public nlohmann::json::json_sax_t {
 public:
  nlohmann::json take() { return std::move(result_); }

  bool null() override { return add(nullptr); }
  bool boolean(bool value) override { return add(value); }
  bool number_integer(number_integer_t value) override { return add(value); }
  bool number_unsigned(number_unsigned_t value) override { return add(value); }
  bool number_float(number_float_t value, const string_t& /*text*/) override { return add(value); }
  bool string(string_t& value) override { return add(std::move(value)); }
  bool binary(binary_t& value) override { return add(nlohmann::json::binary(std::move(value))); }
  bool start_object(std::size_t /*size*/) override { return open(nlohmann::json::object()); }
  bool key(string_t& name) override {
    if (cut_ == 0) key_ = std::move(name);
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t /*size*/) override { return open(nlohmann::json::array()); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t /*at*/, const std::string& /*token*/,
                   const nlohmann::json::exception& /*error*/) override {
    return false;
  }

 private:
  // Where the next value goes; a parent's address holds while it is open,
  // as nothing is added to its own parent meanwhile.
  nlohmann::json* place(nlohmann::json value) {
    if (open_.empty()) {
      result_ = std::move(value);
      return &result_;
    }
    nlohmann::json& parent = *open_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    return &(parent[key_] = std::move(value));
  }
  bool add(nlohmann::json value) {
    if (cut_ == 0) place(std::move(value));
    return true;
  }
  bool open(nlohmann::json container) {
    if (cut_ > 0 || open_.size() >= kMaxJsonDepth) {
      if (cut_++ == 0) place(nullptr);
      return true;
    }
    open_.push_back(place(std::move(container)));
    return true;
  }
  bool close() {
    if (cut_ > 0) {
      --cut_;
    } else {
      open_.pop_back();
    }
    return true;
  }

  nlohmann::json result_;
  std::vector<nlohmann::json*> open_;
  std::size_t cut_ = 0;  // how deep inside a cut value the reader is
  std::string key_;
};

HttpOutcome reply_with_body(HttpReply reply, const std::string& body) {
  DepthCutReader reader;
  // Also refuses invalid UTF-8, and an empty body.
  if (!nlohmann::json::sax_parse(body, &reader)) {
    return HttpFailure{failure_reason::not_json, "the reply is not JSON"};
  }
  reply.body = reader.take();
  return reply;
}

HttpOutcome outcome_of(Transfer& transfer, CURLcode result) {
  if (transfer.stop == Transfer::Stop::too_large) return HttpFailure{failure_reason::too_large, "reply too large"};
  if (result == CURLE_OK && !transfer.final_head) settle_on_last_response(transfer);

  const bool answered = transfer.final_head && transfer.code >= 100 && transfer.code <= 999;
  // Through an http proxy a plain-http request is the proxy's to answer, and
  // 407 is its own: the service never saw the request.
  if (answered && transfer.code == 407 && !transfer.proxy.proxy.empty() &&
      url_part(transfer.url.get(), CURLUPART_SCHEME) == "http") {
    return proxy_asks_for_a_password();
  }
  if (result == CURLE_OPERATION_TIMEDOUT && !transfer.final_head) {
    if (auto failure = proxy_failure(transfer, result)) return std::move(*failure);
  }
  if (answered && (result == CURLE_OK || transfer.stop == Transfer::Stop::at_head)) {
    HttpReply reply;
    reply.status = transfer.code;
    reply.head_ms = std::chrono::duration<double, std::milli>(*transfer.head_end - transfer.sent).count();
    if (transfer.stop != Transfer::Stop::at_head && !transfer.request.on_body &&
        reads_body(transfer.request, transfer.code)) {
      return reply_with_body(std::move(reply), transfer.body);
    }
    return reply;
  }
  if (result == CURLE_OPERATION_TIMEDOUT) {
    // With no time-out of the request's own, only connecting has one
    // (libcurl's 300 s).
    return HttpFailure{failure_reason::timeout,
                       transfer.request.timeout ? "no answer within " + seconds_text(*transfer.request.timeout) + " s"
                                                : "timed out while connecting"};
  }
  if (transfer.final_head) return HttpFailure{failure_reason::broken_off, "the reply broke off"};
  return failure_before_reply(transfer, result);
}

}  // namespace

HttpFailure timed_out(const HttpRequest& request) {
  return {failure_reason::timeout, "no answer within " + seconds_text(*request.timeout) + " s"};
}

struct HttpClient::State {
  ProxyResolver* proxies = nullptr;
  std::unique_ptr<WorkerPool> lookups;  // only with a resolver

  std::mutex mutex;
  std::vector<std::unique_ptr<Transfer>> queued;  // under mutex
  // Waiting for their proxy, by id: a lookup's answer finds its transfer
  // here, or finds it gone (timed out, closing).
  std::map<std::uint64_t, std::unique_ptr<Transfer>> looking_up;  // under mutex
  std::uint64_t last_id = 0;                                      // under mutex
  std::vector<std::uint64_t> stops;                               // under mutex: asked, not yet done
  bool closing = false;                                           // under mutex
  bool stopped = true;                                            // under mutex: no thread takes the queue

  CURLM* multi = nullptr;
  std::thread thread;
  // The client thread's own: every transfer libcurl is running.
  std::map<CURL*, std::unique_ptr<Transfer>> running;

  void run();
  void look_up_proxy(std::uint64_t id, const std::string& url);
  // Under mutex: ends the lookups whose request ran out of time; returns how
  // long the thread may sleep before the next one does.
  int end_late_lookups(std::vector<std::unique_ptr<Transfer>>& late);
  // Ends the transfers whose time-out libcurl has not kept (those still
  // waiting for a connection); returns how long the thread may sleep
  // before the next one is due.
  int end_late_transfers();
  // Ends the transfers named in `ids` that are still running.
  void end_stopped(const std::vector<std::uint64_t>& ids);
  void start(std::unique_ptr<Transfer> transfer);
  void follow(std::unique_ptr<Transfer> transfer);
  // Hands a configured transfer to libcurl; one that cannot be added ends at once.
  void add_to_multi(std::unique_ptr<Transfer> transfer);
  void finish_completed();
  void end_all();
};

void HttpClient::State::run() {
  for (;;) {
    std::vector<std::unique_ptr<Transfer>> arrived;
    std::vector<std::unique_ptr<Transfer>> late;
    std::vector<std::unique_ptr<Transfer>> stopped_early;
    std::vector<std::uint64_t> stopping;
    int sleep_ms = kPollMs;
    {
      const std::lock_guard lock(mutex);
      if (closing) break;
      arrived.swap(queued);
      stopping.swap(stops);
      // A stop finds its request still waiting for its proxy, or just
      // arrived, or already running.
      for (const std::uint64_t id : stopping) {
        if (auto found = looking_up.find(id); found != looking_up.end()) {
          stopped_early.push_back(std::move(found->second));
          looking_up.erase(found);
        }
      }
      sleep_ms = end_late_lookups(late);
    }
    for (const std::uint64_t id : stopping) {
      auto found =
          std::find_if(arrived.begin(), arrived.end(), [id](const auto& transfer) { return transfer->id == id; });
      if (found == arrived.end()) continue;
      stopped_early.push_back(std::move(*found));
      arrived.erase(found);
    }
    for (auto& transfer : stopped_early) transfer->finish(stopped_failure());
    end_stopped(stopping);
    for (auto& transfer : late) transfer->finish(timed_out(transfer->request));
    for (auto& transfer : arrived) start(std::move(transfer));
    int still_running = 0;
    curl_multi_perform(multi, &still_running);
    finish_completed();
    sleep_ms = std::min(sleep_ms, end_late_transfers());
    curl_multi_poll(multi, nullptr, 0, sleep_ms, nullptr);
  }
  end_all();
}

int HttpClient::State::end_late_lookups(std::vector<std::unique_ptr<Transfer>>& late) {
  const auto now = Clock::now();
  auto sleep = std::chrono::milliseconds(kPollMs);
  for (auto it = looking_up.begin(); it != looking_up.end();) {
    const auto& request = it->second->request;
    if (!request.timeout) {
      ++it;
      continue;
    }
    const auto deadline = it->second->sent + *request.timeout;
    if (deadline <= now) {
      late.push_back(std::move(it->second));
      it = looking_up.erase(it);
      continue;
    }
    sleep = std::min(sleep, std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
    ++it;
  }
  return static_cast<int>(sleep.count());
}

int HttpClient::State::end_late_transfers() {
  const auto now = Clock::now();
  auto sleep = std::chrono::milliseconds(kPollMs);
  std::vector<std::unique_ptr<Transfer>> late;
  for (auto it = running.begin(); it != running.end();) {
    const auto& request = it->second->request;
    if (!request.timeout) {
      ++it;
      continue;
    }
    const auto due = it->second->sent + *request.timeout + kLateGrace;
    if (due <= now) {
      curl_multi_remove_handle(multi, it->first);
      late.push_back(std::move(it->second));
      it = running.erase(it);
      continue;
    }
    sleep = std::min(sleep, std::chrono::ceil<std::chrono::milliseconds>(due - now));
    ++it;
  }
  for (auto& transfer : late) transfer->finish(timed_out(transfer->request));
  return static_cast<int>(sleep.count());
}

void HttpClient::State::end_stopped(const std::vector<std::uint64_t>& ids) {
  if (ids.empty()) return;
  std::vector<std::unique_ptr<Transfer>> ended;
  for (auto it = running.begin(); it != running.end();) {
    if (std::find(ids.begin(), ids.end(), it->second->id) == ids.end()) {
      ++it;
      continue;
    }
    // Taken away mid-transfer, the handle's connection is closed, not kept:
    // the other side sees the request end.
    curl_multi_remove_handle(multi, it->first);
    ended.push_back(std::move(it->second));
    it = running.erase(it);
  }
  for (auto& transfer : ended) transfer->finish(stopped_failure());
}

// On a lookup thread: the answer goes with its transfer to the client's
// thread, unless the transfer has ended meanwhile.
void HttpClient::State::look_up_proxy(std::uint64_t id, const std::string& url) {
  ProxyChoice choice = proxies->resolve(url);
  {
    const std::lock_guard lock(mutex);
    auto found = looking_up.find(id);
    if (found == looking_up.end()) return;
    found->second->proxy = std::move(choice);
    queued.push_back(std::move(found->second));
    looking_up.erase(found);
  }
  curl_multi_wakeup(multi);
}

void HttpClient::State::start(std::unique_ptr<Transfer> transfer) {
  if (auto failure = configure(*transfer)) {
    transfer->finish(std::move(*failure));
    return;
  }
  add_to_multi(std::move(transfer));
}

// The same handle goes on to the next hop, so its connection may be reused.
void HttpClient::State::follow(std::unique_ptr<Transfer> transfer) {
  if (auto failure = prepare_next_hop(*transfer)) {
    transfer->finish(std::move(*failure));
    return;
  }
  add_to_multi(std::move(transfer));
}

void HttpClient::State::add_to_multi(std::unique_ptr<Transfer> transfer) {
  CURL* curl = transfer->curl.get();
  if (curl_multi_add_handle(multi, curl) != CURLM_OK) {
    transfer->finish(HttpFailure{failure_reason::unreachable, "the request could not be started"});
    return;
  }
  running.emplace(curl, std::move(transfer));
}

void HttpClient::State::finish_completed() {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    // The message is gone once its handle leaves the multi handle.
    CURL* curl = message->easy_handle;
    const CURLcode result = message->data.result;
    auto found = running.find(curl);
    if (found == running.end()) continue;
    std::unique_ptr<Transfer> transfer = std::move(found->second);
    running.erase(found);
    curl_multi_remove_handle(multi, curl);
    if (transfer->redirect) {
      follow(std::move(transfer));
      continue;
    }
    transfer->finish(outcome_of(*transfer, result));
  }
}

// Closing: every transfer in flight, and every send that comes before the
// queue is shut, ends with the closing failure.
void HttpClient::State::end_all() {
  std::vector<std::unique_ptr<Transfer>> ended;
  for (auto& [curl, transfer] : running) {
    curl_multi_remove_handle(multi, curl);
    ended.push_back(std::move(transfer));
  }
  running.clear();
  {
    const std::lock_guard lock(mutex);
    std::move(queued.begin(), queued.end(), std::back_inserter(ended));
    queued.clear();
    for (auto& [id, transfer] : looking_up) ended.push_back(std::move(transfer));
    looking_up.clear();
    stopped = true;
  }
  for (auto& transfer : ended) transfer->finish(closing_failure());
}

HttpClient::HttpClient(ProxyResolver* proxies) : state_(std::make_unique<State>()) {
  state_->proxies = proxies;
  if (proxies) state_->lookups = std::make_unique<WorkerPool>(kLookupThreads);
  state_->multi = curl_ready() ? curl_multi_init() : nullptr;
  if (state_->multi &&
      (curl_multi_setopt(state_->multi, CURLMOPT_MAX_HOST_CONNECTIONS, kMaxHostConnections) != CURLM_OK ||
       curl_multi_setopt(state_->multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, kMaxConnections) != CURLM_OK ||
       curl_multi_setopt(state_->multi, CURLMOPT_MAXCONNECTS, kMaxConnections) != CURLM_OK)) {
    curl_multi_cleanup(state_->multi);
    state_->multi = nullptr;
  }
  if (state_->multi) {
    state_->stopped = false;
    state_->thread = std::thread([state = state_.get()] { state->run(); });
  }
}

HttpClient::~HttpClient() {
  close();
  if (state_->thread.joinable()) state_->thread.join();
  // A lookup still running (a PAC file) finds its transfer gone; it is
  // waited for here, as the resolver it calls must outlive the client.
  state_->lookups.reset();
  if (state_->multi) curl_multi_cleanup(state_->multi);
}

std::uint64_t HttpClient::send(HttpRequest request, std::function<void(HttpOutcome)> done) {
  auto transfer = std::make_unique<Transfer>();
  transfer->sent = Clock::now();
  transfer->ca_file = environment("SSL_CERT_FILE");
  transfer->ca_folder = environment("SSL_CERT_DIR");
  transfer->request = std::move(request);
  transfer->done = std::move(done);
  // The environment is read at once: it never blocks.
  if (!state_->proxies) transfer->proxy = environment_proxy_choice(transfer->request.url);
  std::unique_ptr<Transfer> refused;
  bool closing = false;
  std::uint64_t id = 0;
  const std::string url = transfer->request.url;
  {
    const std::lock_guard lock(state_->mutex);
    if (state_->stopped) {
      refused = std::move(transfer);
      closing = state_->closing;
    } else {
      id = transfer->id = ++state_->last_id;
      if (state_->proxies) {
        state_->looking_up.emplace(id, std::move(transfer));
      } else {
        state_->queued.push_back(std::move(transfer));
      }
    }
  }
  if (id != 0 && state_->proxies) {
    state_->lookups->run([state = state_.get(), id, url] { state->look_up_proxy(id, url); });
    // The client's thread keeps the request's time-out while it waits.
    curl_multi_wakeup(state_->multi);
    return id;
  }
  if (!refused) {
    curl_multi_wakeup(state_->multi);
    return id;
  }
  // No thread takes the queue any more (or none ever did): answered here.
  refused->finish(closing ? closing_failure()
                          : HttpFailure{failure_reason::unreachable, "the HTTP client could not start"});
  return 0;
}

void HttpClient::stop(std::uint64_t id) {
  if (id == 0) return;
  {
    const std::lock_guard lock(state_->mutex);
    if (state_->stopped) return;
    state_->stops.push_back(id);
  }
  curl_multi_wakeup(state_->multi);
}

bool HttpClient::wait_idle_until(std::chrono::steady_clock::time_point deadline) {
  return !state_->lookups || state_->lookups->wait_idle_until(deadline);
}

void HttpClient::close() {
  {
    const std::lock_guard lock(state_->mutex);
    state_->closing = true;
  }
  if (state_->lookups) state_->lookups->drop_queued();
  if (state_->multi) curl_multi_wakeup(state_->multi);
}

namespace {

int on_attempt_progress(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

CURLcode on_tls_context(CURL* /*curl*/, void* context, void* attempt) {
  static_cast<const ConnectionAttempt*>(attempt)->on_tls_context(context);
  return CURLE_OK;
}

}  // namespace

ConnectionFacts try_connection(const ConnectionAttempt& attempt) {
  ConnectionFacts facts;
  Curl handle(curl_ready() ? curl_easy_init() : nullptr);
  CURL* curl = handle.get();
  const std::string ca_file = environment("SSL_CERT_FILE");
  const std::string ca_folder = environment("SSL_CERT_DIR");
  bool configured = curl && set(curl, CURLOPT_URL, attempt.url.c_str()) && set(curl, CURLOPT_CONNECT_ONLY, 1L) &&
                    set(curl, CURLOPT_NOSIGNAL, 1L) && set(curl, CURLOPT_QUICK_EXIT, 1L) &&
                    set(curl, CURLOPT_PROTOCOLS_STR, "http,https") && set(curl, CURLOPT_PROXY, attempt.proxy.c_str()) &&
                    set(curl, CURLOPT_CONNECTTIMEOUT_MS, attempt.limit.count()) &&
                    set(curl, CURLOPT_TIMEOUT_MS, attempt.limit.count());
  if (configured && attempt.stop) {
    configured = set(curl, CURLOPT_NOPROGRESS, 0L) && set(curl, CURLOPT_XFERINFOFUNCTION, &on_attempt_progress) &&
                 set(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(attempt.stop));
  }
  // As for every request (see configure).
  if (configured && !ca_file.empty()) configured = set(curl, CURLOPT_CAINFO, ca_file.c_str());
  if (configured && !ca_folder.empty()) configured = set(curl, CURLOPT_CAPATH, ca_folder.c_str());
  if (configured && attempt.on_tls_context && set(curl, CURLOPT_SSL_CTX_FUNCTION, &on_tls_context)) {
    configured = set(curl, CURLOPT_SSL_CTX_DATA, &attempt);
  }
  if (configured && !attempt.verify) {
    configured = set(curl, CURLOPT_SSL_VERIFYPEER, 0L) && set(curl, CURLOPT_SSL_VERIFYHOST, 0L);
  }
  facts.result = configured ? curl_easy_perform(curl) : CURLE_FAILED_INIT;
  facts.error_text = curl_easy_strerror(facts.result);
  if (!curl) return facts;
  char* ip = nullptr;
  curl_off_t connect_us = 0;
  curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &facts.os_error);
  curl_easy_getinfo(curl, CURLINFO_HTTP_CONNECTCODE, &facts.connect_code);
  curl_easy_getinfo(curl, CURLINFO_PRIMARY_IP, &ip);
  curl_easy_getinfo(curl, CURLINFO_PRIMARY_PORT, &facts.peer_port);
  curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connect_us);
  curl_easy_getinfo(curl, CURLINFO_SSL_VERIFYRESULT, &facts.verify_result);
  if (ip) facts.peer_ip = ip;
  facts.connect_us = connect_us;
  return facts;
}

}  // namespace quorix
