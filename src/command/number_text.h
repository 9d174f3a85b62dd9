#pragma once

#include <optional>
#include <string_view>

namespace trimbay {

// The value of `text` when it is a number: not empty, not starting with white
// space, and consumed whole by strtod in the POSIX locale, whatever the
// process's locale. Infinity and not-a-number spellings count; so does a value
// beyond the double range, read as strtod reads it.
std::optional<double> readNumber(std::string_view text);

}  // namespace trimbay
