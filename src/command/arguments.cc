/*
 * Each lookup scans the argument list afresh and keeps no parsed state, so an option's value is
 * just the element after its first occurrence.
 */
#include "command/arguments.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "command/number_text.h"

namespace trimbay {

std::optional<double> argument(std::string_view name, const std::vector<std::string>& args) {
  auto match = std::find(args.begin(), args.end(), name);
  if (match == args.end() || match + 1 == args.end()) return std::nullopt;
  return readNumber(*(match + 1));
}

bool hasArgument(std::string_view name, const std::vector<std::string>& args) {
  return std::find(args.begin(), args.end(), name) != args.end();
}

Expected<double> startOption(const std::vector<std::string>& args) {
  // Presence is tested apart because argument() gives nothing both for a missing option and for a
  // bad value, and only the missing one may default to 0.
  if (!hasArgument("--start", args)) return 0.0;
  const std::optional<double> start = argument("--start", args);
  // readNumber accepts spellings such as "inf" and "nan", so finiteness is checked here.
  if (!(start && std::isfinite(*start) && *start >= 0)) {
    return Failure{"--start must be a number of seconds, 0 or more"};
  }
  return *start;
}

std::string absolutePath(const std::string& path) {
  std::error_code error;
  // An empty path names the working directory itself.
  std::filesystem::path absolute =
      path.empty() ? std::filesystem::current_path(error) : std::filesystem::absolute(path, error);
  return error ? path : absolute.string();
}

}  // namespace trimbay
