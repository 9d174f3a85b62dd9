// Where the run's bytes go: the report to standard output, a message to
// standard error, each in one piece.
#pragma once

#include <string_view>

namespace trimbay {

class Output {
 public:
  virtual ~Output() = default;
  // Both return false when the bytes could not all be written.
  virtual bool writeReport(std::string_view bytes) = 0;
  virtual bool writeMessage(std::string_view bytes) = 0;
  // Whether messages go to a terminal.
  virtual bool messagesToTerminal() const { return false; }
};

// Writes to file descriptors 1 and 2 with one write() call each, repeated only
// for what a partial write left over.
class StandardStreams final : public Output {
 public:
  bool writeReport(std::string_view bytes) override;
  bool writeMessage(std::string_view bytes) override;
  bool messagesToTerminal() const override;
};

bool writeAll(int fd, std::string_view bytes);

}  // namespace trimbay
