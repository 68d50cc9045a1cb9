#pragma once
// The one rule for an XDG base folder ($XDG_CONFIG_HOME and its kin), the
// same on every backend: the variable when it holds an absolute path (the
// XDG spec calls a relative one invalid: it is ignored), else its default
// under $HOME.

#include <filesystem>
#include <optional>
#include <string>

#include "common/result.h"

namespace quorix {

// `value` is the variable's, `home` is $HOME's (none: not set).
inline Result<std::filesystem::path> xdg_base_folder(const std::optional<std::string>& value,
                                                     const std::optional<std::string>& home, const char* variable,
                                                     const char* under_home, const char* what) {
  if (value && value->starts_with('/')) return std::filesystem::path(*value);
  if (home && !home->empty()) return std::filesystem::path(*home) / under_home;
  return Error{std::string("cannot find the ") + what + " folder: neither " + variable + " nor HOME is set"};
}

}  // namespace quorix
