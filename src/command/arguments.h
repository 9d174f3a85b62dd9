// What every command of the tool shares: reading its arguments, naming
// paths, writing its bytes and ending on a failure (this folder's other
// files). Here, the arguments.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"

namespace trimbay {

// The number that follows the first occurrence of `name` in `args`, or nothing
// when there is none, it is the last element, or what follows is no number.
std::optional<double> argument(std::string_view name, const std::vector<std::string>& args);

// Whether `name` is one of `args`.
bool hasArgument(std::string_view name, const std::vector<std::string>& args);

// The `--start` of a companion tool: where the report's times begin in the
// video. 0 when it is not given; a failure, with the message to give, when it
// is given and is not a finite number of seconds, 0 or more.
Expected<double> startOption(const std::vector<std::string>& args);

// `path` made absolute against the current working directory.
std::string absolutePath(const std::string& path);

}  // namespace trimbay
