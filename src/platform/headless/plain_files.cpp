/*
 * Keeps files through the standard library alone, with the base folders worked out from
 * environment variables. A write goes to a temporary file beside the target, which is then renamed
 * over it; the temporary name carries a mark by which remove_stale_temporaries later finds what an
 * interrupted write left. Failures come back as errors that name the path, except in that
 * clean-up, which reports nothing.
 */
#include "platform/headless/plain_files.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/xdg_base_folder.h"

namespace quorix {
namespace {

namespace fs = std::filesystem;

// Writing and cleaning up both build names from this mark, so leftovers bearing an older mark
// would no longer be found after a change.
constexpr std::string_view kTemporaryMark = ".partial-";

std::string failure(const std::string& what, const std::error_code& error) { return what + ": " + error.message(); }

// An unset variable gives nothing while one set to empty text gives an empty string, so
// xdg_base_folder can tell them apart.
std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

Result<fs::path> PlainFiles::settings_folder() {
  return xdg_base_folder(variable("XDG_CONFIG_HOME"), variable("HOME"), "XDG_CONFIG_HOME", ".config", "configuration");
}

Result<fs::path> PlainFiles::state_folder() {
  return xdg_base_folder(variable("XDG_STATE_HOME"), variable("HOME"), "XDG_STATE_HOME", ".local/state", "state");
}

Result<fs::path> PlainFiles::data_folder() {
  return xdg_base_folder(variable("XDG_DATA_HOME"), variable("HOME"), "XDG_DATA_HOME", ".local/share", "data");
}

Status PlainFiles::replace_atomically(const fs::path& path, std::string_view bytes) {
  std::error_code error;
  fs::create_directories(path.parent_path(), error);
  if (error) return Error{failure("cannot make " + path.parent_path().string(), error)};
  fs::path temporary = path;
  temporary +=
      std::string(kTemporaryMark) + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
  {
    // The inner block closes the stream before the rename below.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream buffers its bytes, so a failed write may show in its state only after the flush.
    out.flush();
    if (!out) {
      fs::remove(temporary, error);
      return Error{"cannot write " + temporary.string()};
    }
  }
  fs::rename(temporary, path, error);
  if (error) {
    // A separate code keeps the rename's error for the message.
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return Error{failure("cannot replace " + path.string(), error)};
  }
  return ok_status();
}

Result<std::optional<std::string>> PlainFiles::read_regular_file(const fs::path& path, std::size_t max_bytes) {
  std::error_code error;
  const auto status = fs::status(path, error);
  // This comes before the error check because a missing file may set the error code too.
  if (status.type() == fs::file_type::not_found) return std::optional<std::string>();
  if (error) return Error{failure("cannot read " + path.string(), error)};
  if (status.type() != fs::file_type::regular) return Error{path.string() + " is not a regular file"};
  if (fs::file_size(path, error) > max_bytes || error) {
    return Error{path.string() + " is larger than " + std::to_string(max_bytes) + " bytes"};
  }
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that did not open has failed without reaching its end, so it becomes an error and not
  // an empty text.
  if (!in && !in.eof()) return Error{"cannot read " + path.string()};
  return std::optional<std::string>(std::move(text));
}

Result<fs::path> PlainFiles::keep_aside(const fs::path& path) {
  fs::path aside = path;
  aside += ".unreadable-" + std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
  std::error_code error;
  fs::rename(path, aside, error);
  if (error) return Error{failure("cannot move " + path.string() + " aside", error)};
  return aside;
}

void PlainFiles::remove_stale_temporaries(const fs::path& path) {
  std::error_code error;
  // For "a.json" this matches "a.json.partial-17". It would match the temporary file of a write
  // still under way too, so none may be running for this path.
  const std::string prefix = path.filename().string() + std::string(kTemporaryMark);
  for (const auto& entry : fs::directory_iterator(path.parent_path(), error)) {
    if (entry.path().filename().string().starts_with(prefix)) fs::remove(entry.path(), error);
  }
}

}  // namespace quorix
