#include "platform/linux/posix_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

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
  // A relative XDG_CONFIG_HOME is invalid and must be ignored.
  if (auto xdg = env("XDG_CONFIG_HOME"); xdg && xdg->starts_with('/')) return std::filesystem::path(*xdg);
  if (auto home = env("HOME"); home && !home->empty()) return std::filesystem::path(*home) / ".config";
  return Error{"cannot find the configuration folder: neither XDG_CONFIG_HOME nor HOME is set"};
}

Status write_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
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

}  // namespace quorix
