/*
 * Finds the file's place once, at construction; without a state folder file_ stays empty, so
 * read() gives nothing and keep() returns an error.
 */
#include "app/kept_placement.h"

#include "manifest/manifest.h"

namespace quorix {

KeptPlacement::KeptPlacement(Files& files) : files_(files) {
  if (auto folder = files.state_folder()) file_ = folder.value() / manifest::kIdentifier / "window.json";
}

std::optional<WindowPlacement> KeptPlacement::read() {
  if (!file_) return std::nullopt;
  auto text = files_.read_regular_file(*file_, kMaxFileBytes);
  // A failed read and a read that gives no text end alike: no placement.
  if (!text || !text.value()) return std::nullopt;
  return parse_window_placement(*text.value());
}

Status KeptPlacement::keep(const WindowPlacement& placement) {
  if (!file_) return Error{"there is no folder for the device's state"};
  files_.remove_stale_temporaries(*file_);
  return files_.replace_atomically(*file_, serialise_window_placement(placement));
}

}  // namespace quorix
