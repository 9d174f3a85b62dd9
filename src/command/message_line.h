// A message is one line: the contract every caller parses by. Line feeds and
// carriage returns inside it (a file name may hold them) are written as the
// two characters \n and \r.
#pragma once

#include <string>
#include <string_view>

namespace trimbay {

std::string oneLine(std::string_view text);

}  // namespace trimbay
