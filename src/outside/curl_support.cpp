#include "outside/curl_support.h"

#include <cstddef>
#include <mutex>

namespace quorix {

namespace {

bool starts_with_nocase(std::string_view line, std::string_view prefix) {
  if (line.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const char c = line[i] >= 'A' && line[i] <= 'Z' ? static_cast<char>(line[i] - 'A' + 'a') : line[i];
    if (c != prefix[i]) return false;
  }
  return true;
}

bool has_value(std::string_view header_value) {
  return header_value.find_first_not_of(" \t\r\n") != std::string_view::npos;
}

}  // namespace

bool curl_ready() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ready;
}

CurlUrl parse_http_url(const std::string& address) {
  CurlUrl url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) return nullptr;
  const std::string scheme = url_part(url.get(), CURLUPART_SCHEME);
  return scheme == "http" || scheme == "https" ? std::move(url) : nullptr;
}

std::string url_part(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK || !text) return {};
  std::string value(text);
  curl_free(text);
  return value;
}

ResponseHeads::Line ResponseHeads::take(std::string_view line) {
  if (starts_with_nocase(line, "http/")) {
    in_head_ = true;
    has_location_ = false;
    return Line::head_start;
  }
  if (!in_head_) return Line::other;
  if (line == "\r\n" || line == "\n") {
    in_head_ = false;
    return Line::head_end;
  }
  if (starts_with_nocase(line, "location:")) has_location_ = has_value(line.substr(9));
  return Line::head_field;
}

bool ResponseHeads::passed_over(long code, bool following_redirects) const {
  const bool interim = code >= 100 && code <= 199;
  const bool followed = following_redirects && code >= 300 && code <= 399 && has_location_;
  return interim || followed;
}

}  // namespace quorix
