#pragma once
// The desktop's proxy for an address, through GIO's default proxy resolver:
// glib-networking's GNOME resolver (org.gnome.system.proxy: manual, or a PAC
// file run by glib-pacrunner) on a GNOME session, its libproxy resolver
// elsewhere (the environment, KDE and PAC files where libproxy's plugins
// are installed).
//
// GIO does not say where an answer came from. The source is told this way:
// on GNOME's resolver, GNOME's proxy mode says it ("manual": the desktop
// setting, "auto": PAC); elsewhere an answer that is the environment's own
// proxy is the environment's, and any other proxy the desktop's setting
// (libproxy may also have found it by WPAD or a KDE PAC file: it does not
// tell). GNOME's resolver ignores the environment, so where GNOME's mode is
// "none", and wherever GIO fails or answers nothing usable, the environment
// decides, as it does without a desktop.

#include <gio/gio.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/glib_ptr.h"
#include "platform/proxy_resolver.h"

namespace quorix {

// GNOME's proxy mode, when GIO's resolver is GNOME's (unknown otherwise).
enum class DesktopProxyMode { unknown, none, manual, automatic };

// GIO's answer "direct://", "http://h:p", "socks://h:p", … as libcurl takes
// it: "" for direct, socks as socks5h (the proxy resolves the name, as GIO's
// own SOCKS client does), nothing for a scheme libcurl cannot use.
std::optional<std::string> libcurl_proxy_of(const std::string& gio_proxy);

// The choice from GIO's answers (in GIO's order; none: the lookup failed),
// GNOME's mode and what the environment says for the same address.
ProxyChoice desktop_proxy_choice(const std::optional<std::vector<std::string>>& gio_answers, DesktopProxyMode mode,
                                 const ProxyChoice& environment);

class GioProxyResolver final : public ProxyResolver {
 public:
  // On the main thread: GIO's resolver and the settings it watches follow
  // changes through the default main context, which the shell runs.
  // `environment` answers where the desktop has nothing to say.
  explicit GioProxyResolver(EnvironmentProxies environment);
  ProxyChoice resolve(const std::string& url) override;

 private:
  DesktopProxyMode mode();

  bool gnome_resolver_ = false;
  EnvironmentProxies environment_;
  std::mutex settings_mutex_;
  GlibPtr<GSettings> settings_;  // org.gnome.system.proxy, on GNOME's resolver; read under the mutex
};

}  // namespace quorix
