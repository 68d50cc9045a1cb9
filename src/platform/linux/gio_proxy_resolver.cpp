/*
 * Finds the proxy for a URL by weighing GIO's answer against the environment's. The constructor
 * notes whether GNOME's resolver is in use and opens its settings; resolve then reads the mode,
 * asks GIO unless the mode is none, and lets the pure functions translate the answers into
 * libcurl's form and name their source. Where GIO gives nothing usable, the environment's choice
 * stands.
 */
#include "platform/linux/gio_proxy_resolver.h"

#include <cstring>

namespace quorix {

namespace {

constexpr const char* kGnomeProxySchema = "org.gnome.system.proxy";

// Asked before g_settings_new, which aborts the program when the schema is not installed. TRUE
// searches the parent sources too.
bool has_schema(const char* id) {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, id, TRUE) : nullptr;
  if (!schema) return false;
  g_settings_schema_unref(schema);
  return true;
}

}  // namespace

std::optional<std::string> libcurl_proxy_of(const std::string& gio_proxy) {
  if (gio_proxy == "direct://") return std::string();
  const auto colon = gio_proxy.find("://");
  if (colon == std::string::npos) return std::nullopt;
  const std::string scheme = gio_proxy.substr(0, colon);
  const std::string rest = gio_proxy.substr(colon);
  if (scheme == "http" || scheme == "https" || scheme == "socks4" || scheme == "socks4a") return gio_proxy;
  // GIO's "socks" tries version 5, then 4a and 4; all three let the proxy
  // resolve the name but 4, which libcurl's socks5h does too.
  if (scheme == "socks" || scheme == "socks5") return "socks5h" + rest;
  return std::nullopt;
}

ProxyChoice desktop_proxy_choice(const std::optional<std::vector<std::string>>& gio_answers, DesktopProxyMode mode,
                                 const ProxyChoice& environment) {
  if (!gio_answers) return environment;
  std::optional<std::string> usable;
  for (const auto& answer : *gio_answers) {
    if ((usable = libcurl_proxy_of(answer))) break;
  }
  if (!usable) return environment;
  switch (mode) {
    case DesktopProxyMode::manual: return {*usable, ProxySource::desktop_setting};
    case DesktopProxyMode::automatic: return {*usable, ProxySource::pac};
    case DesktopProxyMode::none: return environment;  // GNOME's resolver then ignores the environment
    case DesktopProxyMode::unknown: break;
  }
  // With the mode unknown, a direct answer or one equal to the environment's does not show a
  // desktop setting, so the environment stays the named source.
  if (usable->empty()) return environment;
  if (*usable == environment.proxy) return environment;
  return {*usable, ProxySource::desktop_setting};
}

GioProxyResolver::GioProxyResolver(EnvironmentProxies environment) : environment_(std::move(environment)) {
  GProxyResolver* resolver = g_proxy_resolver_get_default();
  // glib-networking's type name: the one resolver that reads GNOME's settings
  // (and not the environment).
  gnome_resolver_ = resolver && std::strcmp(G_OBJECT_TYPE_NAME(resolver), "GProxyResolverGnome") == 0;
  if (gnome_resolver_ && has_schema(kGnomeProxySchema))
    settings_ = GlibPtr<GSettings>::adopt(g_settings_new(kGnomeProxySchema));
}

DesktopProxyMode GioProxyResolver::mode() {
  if (!settings_) return DesktopProxyMode::unknown;
  // Serialises reads of the shared settings object.
  const std::lock_guard lock(settings_mutex_);
  gchar* mode = g_settings_get_string(settings_.get(), "mode");
  // Stands for any value other than "manual" and "auto".
  DesktopProxyMode read = DesktopProxyMode::none;
  if (g_strcmp0(mode, "manual") == 0) read = DesktopProxyMode::manual;
  if (g_strcmp0(mode, "auto") == 0) read = DesktopProxyMode::automatic;
  g_free(mode);
  return read;
}

ProxyChoice GioProxyResolver::resolve(const std::string& url) {
  ProxyChoice environment = environment_(url);
  const DesktopProxyMode desktop_mode = mode();
  // GNOME's resolver with its mode "none" answers "direct://" whatever the
  // environment says: not worth a lookup.
  if (desktop_mode == DesktopProxyMode::none) return environment;
  GError* error = nullptr;
  // A synchronous lookup, so the calling thread waits, possibly on a PAC script.
  gchar** answers = g_proxy_resolver_lookup(g_proxy_resolver_get_default(), url.c_str(), nullptr, &error);
  if (!answers) {
    g_clear_error(&error);
    return desktop_proxy_choice(std::nullopt, desktop_mode, environment);
  }
  std::vector<std::string> listed;
  for (gchar** answer = answers; *answer; ++answer) listed.emplace_back(*answer);
  g_strfreev(answers);
  return desktop_proxy_choice(listed, desktop_mode, environment);
}

}  // namespace quorix
