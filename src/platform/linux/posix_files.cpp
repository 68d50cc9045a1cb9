#include "platform/linux/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/xdg_base_folder.h"

namespace quorix {
namespace {

Error system_error(const std::string& what, const std::filesystem::path& path, int code) {
  return Error{what + " " + path.string() + ": " + std::strerror(code)};
}

}  // namespace

std::optional<std::string> process_environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

Result<std::filesystem::path> xdg_config_home(const EnvironmentLookup& env) {
  return xdg_base_folder(env("XDG_CONFIG_HOME"), env("HOME"), "XDG_CONFIG_HOME", ".config", "configuration");
}

Result<std::filesystem::path> xdg_state_home(const EnvironmentLookup& env) {
  return xdg_base_folder(env("XDG_STATE_HOME"), env("HOME"), "XDG_STATE_HOME", ".local/state", "state");
}

Result<std::filesystem::path> xdg_data_home(const EnvironmentLookup& env) {
  return xdg_base_folder(env("XDG_DATA_HOME"), env("HOME"), "XDG_DATA_HOME", ".local/share", "data");
}

std::filesystem::path through_symlinks(const std::filesystem::path& path) {
  std::filesystem::path current = path;
  std::error_code ec;
  // A bounded walk: a loop of links ends as the last name reached.
  for (int hops = 0; hops < 40 && std::filesystem::is_symlink(current, ec); ++hops) {
    auto target = std::filesystem::read_symlink(current, ec);
    if (ec) break;
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  return current;
}

Status write_file_atomically(const std::filesystem::path& requested, std::string_view bytes, AtALink at_a_link) {
  // A link to the file stays a link unless asked otherwise: the file it
  // points to is replaced, next to itself, so the rename stays on one file
  // system.
  const std::filesystem::path path = at_a_link == AtALink::write_its_target ? through_symlinks(requested) : requested;
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) return Error{"cannot create folder " + path.parent_path().string() + ": " + ec.message()};

  std::string temp = path.string() + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return system_error("cannot write", path, errno);

  auto fail = [&](const char* what) -> Status {
    int code = errno;
    close(fd);
    unlink(temp.c_str());
    return system_error(what, path, code);
  };
  // mkstemp creates the file for the owner only, which suits a user's settings.
  for (size_t written = 0; written < bytes.size();) {
    ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail("cannot write");
    written += static_cast<size_t>(n);
  }
  if (fsync(fd) != 0) return fail("cannot flush");
  if (close(fd) != 0) {
    int code = errno;
    unlink(temp.c_str());
    return system_error("cannot write", path, code);
  }
  if (rename(temp.c_str(), path.c_str()) != 0) {
    int code = errno;
    unlink(temp.c_str());
    return system_error("cannot replace", path, code);
  }
  // Make the rename itself durable.
  int dir = open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return ok_status();
}

Result<std::optional<std::string>> read_regular_file(const std::filesystem::path& path, std::size_t max_bytes) {
  // Non-blocking, so a FIFO or a device in the file's place cannot hold us;
  // such a file is refused once fstat shows what it is.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // Nothing there to lose: no file, or a file where its folder should be.
    if (errno == ENOENT || errno == ENOTDIR) return std::optional<std::string>();
    return system_error("cannot read", path, errno);
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return Error{path.string() + " is not a regular file"};
  }
  std::string bytes;
  char buffer[16384];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int code = errno;
      close(fd);
      return system_error("cannot read", path, code);
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<std::size_t>(n) > max_bytes) {
      close(fd);
      return Error{path.string() + " is larger than " + std::to_string(max_bytes) + " bytes"};
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return std::optional<std::string>(std::move(bytes));
}

Result<std::filesystem::path> keep_aside(const std::filesystem::path& path) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  std::filesystem::path kept = path.string() + ".unreadable-" + stamp;
  std::error_code ec;
  for (int n = 2; std::filesystem::symlink_status(kept, ec).type() != std::filesystem::file_type::not_found; ++n) {
    kept = path.string() + ".unreadable-" + stamp + "-" + std::to_string(n);
  }
  // rename keeps whatever is there, whatever kind of file it is.
  if (rename(path.c_str(), kept.c_str()) != 0) return system_error("cannot keep aside", path, errno);
  return kept;
}

void remove_stale_temporaries(const std::filesystem::path& requested) {
  const std::filesystem::path path = through_symlinks(requested);
  const std::string prefix = path.filename().string() + ".";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), ec)) {
    // mkstemp's names: the file's name, a dot and six letters or digits.
    const std::string name = entry.path().filename().string();
    const bool temporary = name.size() == prefix.size() + 6 && name.starts_with(prefix) &&
                           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                                       [](unsigned char c) { return std::isalnum(c) != 0; });
    if (temporary && entry.is_regular_file(ec)) std::filesystem::remove(entry.path(), ec);
  }
}

}  // namespace quorix
