#pragma once
// The program's fixed description: identity and the one window. Compiled in;
// nothing here is read from disk. Every layer may include this file.

#include <string_view>

#include "manifest/manifest_version.h"  // generated from the build's project version and settings

namespace quorix::manifest {

inline constexpr std::string_view kProductName = "Quorix Desktop";
inline constexpr std::string_view kVersion = kProjectVersion;
inline constexpr std::string_view kIdentifier = "com.quorixos.desktop";
inline constexpr std::string_view kPackageName = "quorix-desktop";

// The document is served from this scheme and host; "'self'" in its policy
// means this origin.
inline constexpr std::string_view kAssetScheme = "quorix";
inline constexpr std::string_view kAssetHost = "app";
inline constexpr std::string_view kAssetOrigin = "quorix://app";

struct WindowSettings {
  std::string_view label;
  std::string_view title;
  std::string_view page;
  int width, height;
  int min_width, min_height;
  // Painted by the window and the web view before the document's first
  // frame: the document's own background (bg0), so a start never flashes.
  std::string_view background;
};

inline constexpr WindowSettings kMainWindow{"main", "Quorix Desktop", "index.html", 1100, 720, 900, 600, "#07090F"};

// The element attribute that marks the document's drag regions (its title bar).
inline constexpr std::string_view kDragRegionAttribute = "data-quorix-drag-region";

// The hosted memory service, the default service address of a new workspace
// (a build setting). Not to be mixed up with the address the page and the
// reach rule fall back to when a workspace's address is empty
// (kDefaultServiceAddress, a local service).
inline constexpr std::string_view kHostedApiUrl = kBuildHostedApiUrl;

}  // namespace quorix::manifest
