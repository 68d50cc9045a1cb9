#pragma once
// What every libcurl user in the host shares: the one global set-up, handles
// that clean up after themselves, the one check of an address, and reading
// which response head is the one that counts.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <curl/curl.h>

namespace quorix {

// curl_global_init, once, before any thread makes a handle: without it
// the first transfer handle would run it lazily on whichever thread comes first.
bool curl_ready();

// (The transfer handle's own lives with the HTTP client, its one maker.)
struct CurlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlUrl = std::unique_ptr<CURLU, CurlDeleter>;
using CurlList = std::unique_ptr<curl_slist, CurlDeleter>;

// Accepts only an absolute http or https address. libcurl on its own would
// guess a scheme for "host:port" and connect.
CurlUrl parse_http_url(const std::string& address);

// One part of a parsed address (libcurl's CURLU_* `flags`), or none when it has none.
std::optional<std::string> url_part_if(CURLU* url, CURLUPart part, unsigned flags = 0);

// One part of a parsed address, or empty text when it has none.
std::string url_part(CURLU* url, CURLUPart part);

// Follows the response heads of one transfer through libcurl's header
// callback. libcurl hands over every head it reads: interim 1xx heads, the
// heads of redirects it follows, then the final one; chunked trailers come
// the same way, outside any head.
class ResponseHeads {
 public:
  enum class Line { head_start, head_field, head_end, other };

  Line take(std::string_view line);

  // After a head_end: whether libcurl goes on past that head, so it is not
  // the reply: an interim head, or a redirect with a target while
  // redirects are followed.
  bool passed_over(long code, bool following_redirects) const;

  // The last head's Location, white space trimmed; empty when it has none.
  const std::string& location() const { return location_; }

 private:
  bool in_head_ = false;
  std::string location_;
};

// The redirects a GET follows (with a Location): 301, 302, 303, 307, 308.
bool is_followed_redirect(long code);

// `location` read against `current`, as a browser resolves a Location: the
// next address, or nothing when it is not an http or https address.
CurlUrl resolve_redirect(CURLU* current, const std::string& location);

// Scheme, host and port (the scheme's default when none is written) agree.
bool same_origin(CURLU* one, CURLU* other);

}  // namespace quorix
