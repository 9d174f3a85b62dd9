/*
 * Sends both output streams through one loop over write(), which goes on until every byte is taken
 * or a real error occurs.
 */
#include "command/output.h"

#include <unistd.h>

#include <cerrno>

namespace trimbay {

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      // A signal came before any byte was written, so the same bytes are tried again.
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool StandardStreams::writeReport(std::string_view bytes) { return writeAll(STDOUT_FILENO, bytes); }
bool StandardStreams::writeMessage(std::string_view bytes) {
  return writeAll(STDERR_FILENO, bytes);
}

bool StandardStreams::messagesToTerminal() const { return isatty(STDERR_FILENO) == 1; }

}  // namespace trimbay
