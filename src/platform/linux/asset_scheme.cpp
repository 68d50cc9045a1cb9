#include "platform/linux/asset_scheme.h"

#include <libsoup/soup.h>

#include <string>

#include "manifest/manifest.h"

namespace quorix {
namespace {

void finish_with_error(WebKitURISchemeRequest* request, const std::string& message) {
  g_autoptr(GError) error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto& files = *static_cast<const DocumentFiles*>(data);
  // Only the document's own host; the path is handed over still percent-encoded.
  g_autoptr(GUri) uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED, nullptr);
  if (!uri || !g_uri_get_host(uri) || manifest::kAssetHost != g_uri_get_host(uri)) {
    finish_with_error(request, "asset not found");
    return;
  }
  auto response = files(g_uri_get_path(uri));
  if (!response) {
    finish_with_error(request, response.error());
    return;
  }
  auto& asset = response.value();
  g_autoptr(GBytes) bytes = g_bytes_new(asset.bytes.data(), asset.bytes.size());
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(bytes);
  g_autoptr(WebKitURISchemeResponse) reply =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(asset.bytes.size()));
  webkit_uri_scheme_response_set_status(reply, 200, "OK");
  webkit_uri_scheme_response_set_content_type(reply, asset.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", asset.content_type.c_str());
  if (asset.content_security_policy) {
    soup_message_headers_append(headers, "Content-Security-Policy", asset.content_security_policy->c_str());
  }
  webkit_uri_scheme_response_set_http_headers(reply, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, reply);
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, const DocumentFiles& files) {
  const std::string scheme(manifest::kAssetScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve, const_cast<DocumentFiles*>(&files), nullptr);
  // Module scripts are fetched in CORS mode, which a custom scheme must allow.
  // Nothing more is registered: the page makes no requests of its own (the
  // host makes them), and WebKit already counts it a secure context, which
  // the clipboard's writeText needs.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace quorix
