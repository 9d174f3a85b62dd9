// How the sheet's commands end on a failure: one message line on standard
// error and status 1.
#pragma once

#include <string>

#include "command/message_line.h"
#include "command/output.h"

namespace trimbay {

inline int commandFailure(const std::string& message) {
  writeAll(2, oneLine(message) + "\n");
  return 1;
}

}  // namespace trimbay
