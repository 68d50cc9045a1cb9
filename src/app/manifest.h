#pragma once
// The program's fixed description: identity, the one window, the document's
// policy and the facility operations the document may call. Compiled in;
// nothing here is read from disk.

#include <array>
#include <string>
#include <string_view>

namespace quorix::manifest {

inline constexpr std::string_view kProductName = "Quorix Desktop";
inline constexpr std::string_view kVersion = "0.3.0";
inline constexpr std::string_view kIdentifier = "com.quorixos.desktop";
inline constexpr std::string_view kPackageName = "quorix-desktop";
inline constexpr std::string_view kPackageAuthors = "QuorixOS";
inline constexpr std::string_view kPackageDescription = "Quorix Desktop — Company Memory Operating System";

// The document is served from this scheme and host; "'self'" in its policy
// means this origin.
inline constexpr std::string_view kAssetScheme = "quorix";
inline constexpr std::string_view kAssetOrigin = "quorix://app";

struct WindowSettings {
  std::string_view label;
  std::string_view title;
  std::string_view page;
  int width, height;
  int min_width, min_height;
};

inline constexpr WindowSettings kMainWindow{"main", "Quorix Desktop", "index.html", 1100, 720, 900, 600};

// The facility operations the window `main` may call on the bridge.
inline constexpr std::array<std::string_view, 4> kMainWindowPermissions{
    "plugin:event|listen",
    "plugin:event|unlisten",
    "plugin:dialog|open",
    "plugin:shell|open",
};

// The hosted memory service, the default service address of a new workspace.
std::string hosted_api_url();

// "https://host[:port]" of an address: scheme and authority, no path.
std::string origin_of(std::string_view url);

// The configured directives of the document's policy; the asset service adds
// "script-src" per page.
std::string configured_content_security_policy();

}  // namespace quorix::manifest
