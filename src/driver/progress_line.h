// How far a run has got, on standard error, for --progress: time analysed out
// of the range, speed as a multiple of real time, and time left.
//
// On a terminal it is one line drawn over itself, at most five times a
// second, and erased before any message and at the end, so that the terminal
// keeps only what the run would write without it. Elsewhere (a log file, a
// pipe) it is one plain line every 10 s of wall time.
#pragma once

#include <functional>
#include <string>

#include "command/output.h"

namespace trimbay {

class ProgressLine {
 public:
  static constexpr double kTerminalEvery = 0.2;  // seconds of wall time
  static constexpr double kPlainEvery = 10;

  // `rangeSeconds` may be infinite: the range then runs to an end the file
  // does not state. `clock` gives wall time in seconds.
  ProgressLine(Output& output, bool terminal, double rangeSeconds, std::function<double()> clock);

  // `analysed` seconds of the range have been reached.
  void update(double analysed);
  // Takes the line off a terminal; nothing elsewhere.
  void erase();

 private:
  Output& output_;
  bool terminal_;
  double range_;
  std::function<double()> clock_;
  double started_;
  double lastShown_;
  bool drawn_ = false;
};

// Seconds of video analysed before a speed, and so a time left, is given.
constexpr double kLeastForSpeed = 0.5;

// "12.5 s of 60.0 s analysed, 2.4x real time, 20 s left"; without the range
// and the time left when the range has no stated end, and without speed and
// time left in the first second of wall time or before kLeastForSpeed of
// video is analysed (a machine busy loading the models would otherwise be
// told of hours left).
std::string progressText(double analysed, double range, double wallSeconds);

}  // namespace trimbay
