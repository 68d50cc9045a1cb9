/*
 * Wraps libcurl's URL handles and global set-up, and sorts a transfer's header lines into heads.
 * Parts of an address are copied into std::string and libcurl's buffer is freed at once, so
 * callers own plain text. ResponseHeads carries state from line to line: take() needs the lines in
 * arrival order, and passed_over() judges by the Location the latest head left behind.
 */
#include "outside/curl_support.h"

#include <cstddef>
#include <mutex>

namespace quorix {

namespace {

// Only `line` is folded to lower case, so `prefix` must be given in lower case: "Location:"
// matches "location:".
bool starts_with_nocase(std::string_view line, std::string_view prefix) {
  if (line.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const char c = line[i] >= 'A' && line[i] <= 'Z' ? static_cast<char>(line[i] - 'A' + 'a') : line[i];
    if (c != prefix[i]) return false;
  }
  return true;
}

std::string trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(kSpace) - first + 1));
}

std::string lower(std::string text) {
  for (char& c : text) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return text;
}

std::string port_of(CURLU* url) {
  char* text = nullptr;
  if (curl_url_get(url, CURLUPART_PORT, &text, CURLU_DEFAULT_PORT) != CURLUE_OK || !text) return {};
  std::string port(text);
  curl_free(text);
  return port;
}

}  // namespace

bool curl_ready() {
  static std::once_flag once;
  static bool ready = false;
  // Threads that come during the set-up wait here until `ready` is written. A failed set-up is
  // remembered, not tried again.
  std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ready;
}

CurlUrl parse_http_url(const std::string& address) {
  CurlUrl url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) return nullptr;
  const std::string scheme = url_part(url.get(), CURLUPART_SCHEME);
  return scheme == "http" || scheme == "https" ? std::move(url) : nullptr;
}

std::optional<std::string> url_part_if(CURLU* url, CURLUPart part, unsigned flags) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, flags) != CURLUE_OK || !text) return std::nullopt;
  std::string value(text);
  curl_free(text);
  return value;
}

std::string url_part(CURLU* url, CURLUPart part) { return url_part_if(url, part).value_or(""); }

ResponseHeads::Line ResponseHeads::take(std::string_view line) {
  if (starts_with_nocase(line, "http/")) {
    in_head_ = true;
    // Each head starts without a target, so a redirect's Location does not carry over to the next
    // head.
    location_.clear();
    return Line::head_start;
  }
  // A trailer named Location stops here and leaves location_ as it was.
  if (!in_head_) return Line::other;
  if (line == "\r\n" || line == "\n") {
    in_head_ = false;
    return Line::head_end;
  }
  // 9 is the length of "location:"; "Location: /a\r\n" leaves "/a". A repeated field replaces the
  // earlier one.
  if (starts_with_nocase(line, "location:")) location_ = trimmed(line.substr(9));
  return Line::head_field;
}

bool ResponseHeads::passed_over(long code, bool following_redirects) const {
  const bool interim = code >= 100 && code <= 199;
  // A 302 without a Location leads nowhere, so it counts as the reply.
  const bool followed = following_redirects && code >= 300 && code <= 399 && !location_.empty();
  return interim || followed;
}

bool is_followed_redirect(long code) { return code == 301 || code == 302 || code == 303 || code == 307 || code == 308; }

CurlUrl resolve_redirect(CURLU* current, const std::string& location) {
  // Resolving changes the handle it is set on, so a copy keeps `current` intact.
  CurlUrl next(curl_url_dup(current));
  // A relative Location is read against the current address, as set on it.
  if (!next || location.empty() || curl_url_set(next.get(), CURLUPART_URL, location.c_str(), 0) != CURLUE_OK) {
    return nullptr;
  }
  const std::string scheme = lower(url_part(next.get(), CURLUPART_SCHEME));
  return scheme == "http" || scheme == "https" ? std::move(next) : nullptr;
}

bool same_origin(CURLU* one, CURLU* other) {
  return lower(url_part(one, CURLUPART_SCHEME)) == lower(url_part(other, CURLUPART_SCHEME)) &&
         lower(url_part(one, CURLUPART_HOST)) == lower(url_part(other, CURLUPART_HOST)) &&
         port_of(one) == port_of(other);
}

}  // namespace quorix
