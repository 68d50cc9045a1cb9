#pragma once

#include <filesystem>
#include <string_view>

#include "common/result.h"

namespace quorix {

// Replaces `path` with `bytes` so that a reader sees either the old file or
// the new one, never a half-written mix: the bytes go to a temporary file in
// the same folder, are flushed to disk, and the temporary file is renamed
// over the old one. Creates missing parent folders.
Status write_file_atomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace quorix
