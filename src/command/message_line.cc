/*
 * Copies text byte by byte, escaping only line feeds and carriage returns; backslashes already
 * present pass through unchanged.
 */
#include "command/message_line.h"

namespace trimbay {

std::string oneLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (char c : text) {
    if (c == '\n') {
      line += "\\n";
    } else if (c == '\r') {
      line += "\\r";
    } else {
      line += c;
    }
  }
  return line;
}

}  // namespace trimbay
